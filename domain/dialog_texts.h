#pragma once

// What the file dialogs show, each text once; the screen names the same actions with them.
namespace brenmoor::domain::texts {

inline constexpr char kOpenArchiveButton[] = "Добавить архив";
inline constexpr char kSaveZipButton[] = "Сохранить ZIP";
// GTK and portal dialogs match patterns case-sensitively; "Backup.RAR" must be choosable.
inline constexpr char kRarTypeGroup[] = "RAR (*.[rR][aA][rR])";
inline constexpr char kZipTypeGroup[] = "ZIP (*.[zZ][iI][pP])";

}  // namespace brenmoor::domain::texts
