#pragma once

// What the file dialogs show, each text once; the screen names the same actions with them.
namespace brenmoor::domain::texts {

inline constexpr char kOpenArchiveButton[] = "Добавить архив";
inline constexpr char kSaveZipButton[] = "Сохранить ZIP";
// The type groups: a label and the one extension, matched in any letter case.
inline constexpr char kRarTypeGroup[] = "RAR";
inline constexpr char kRarExtension[] = "rar";
inline constexpr char kZipTypeGroup[] = "ZIP";
inline constexpr char kZipExtension[] = "zip";
// The type of a folder in the list of Qt's own dialog.
inline constexpr char kFolderType[] = "Папка";
// Asked before a save replaces a file; %1 is the name of exactly the file that would be written.
inline constexpr char kReplaceQuestion[] = "Файл «%1» уже существует. Заменить его?";
inline constexpr char kReplaceButton[] = "Заменить";
inline constexpr char kKeepButton[] = "Не заменять";

}  // namespace brenmoor::domain::texts
