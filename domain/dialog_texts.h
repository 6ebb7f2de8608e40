#pragma once

// What the file dialogs show, each text once; the screen names the same actions with them.
namespace brenmoor::domain::texts {

// The dialogs' titles, the words Qt's own dialog gives them, for every chooser alike.
inline constexpr char kOpenTitle[] = "Открыть";
inline constexpr char kSaveTitle[] = "Сохранить как";
inline constexpr char kOpenArchiveButton[] = "Добавить архив";
inline constexpr char kSaveZipButton[] = "Сохранить ZIP";
// The type groups: a label and the endings it takes, as file-name patterns (space-separated),
// matched in any letter case. A RAR is also the old scheme's later volumes, backup.r00 to
// backup.z99, from which the whole set is chosen.
inline constexpr char kRarTypeGroup[] = "RAR";
inline constexpr char kRarEndings[] = "*.rar *.[r-z][0-9][0-9]";
inline constexpr char kZipTypeGroup[] = "ZIP";
inline constexpr char kZipEndings[] = "*.zip";
// The type of a folder in the list of Qt's own dialog.
inline constexpr char kFolderType[] = "Папка";
// The file-system error of a save whose destination is a folder (the log's; the person reads
// the save failure's own sentence).
inline constexpr char kChooseFileName[] = "Выберите имя файла";
// Asked before a save replaces a file; %s is the name of exactly the file that would be written.
inline constexpr char kReplaceQuestion[] = "Файл «%s» уже существует. Заменить его?";
inline constexpr char kReplaceButton[] = "Заменить";
inline constexpr char kKeepButton[] = "Не заменять";
// Asked before a converted ZIP that was not saved is given up; %s is its name. Keeping it is
// what Enter and Escape do.
inline constexpr char kUnsavedTitle[] = "ZIP не сохранён";
inline constexpr char kUnsavedForAnotherQuestion[] =
    "ZIP «%s» ещё не сохранён. Выбрать другой архив, не сохраняя его?";
inline constexpr char kUnsavedOnCloseQuestion[] =
    "ZIP «%s» ещё не сохранён. Закрыть Brenmoor, не сохраняя его?";
inline constexpr char kDropForAnotherButton[] = "Выбрать другой";
inline constexpr char kDropOnCloseButton[] = "Закрыть без сохранения";
inline constexpr char kKeepResultButton[] = "Оставить ZIP";

}  // namespace brenmoor::domain::texts
