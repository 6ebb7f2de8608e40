#pragma once

// The sentences only the window's workflow says to a person, each once, byte for byte as
// written; a value is filled in where "%s" stands (domain/filled_sentence.h).
namespace brenmoor::application::texts {

// The failures of the workflow's actions; a failed job's own sentence is its status's, in
// texts/status_texts.h.
inline constexpr char kOpenFailed[] =
    "Не удалось открыть файл. Проверьте разрешение на доступ и попробуйте ещё раз.";
// The archive named is not there (any more): typed on the command line, opened with the
// program from a file manager, or removed while the open dialog showed it.
inline constexpr char kNotFound[] = "Файл не найден. Возможно, его переместили или удалили.";
inline constexpr char kConvertFailed[] =
    "Не удалось выполнить конвертацию. Проверьте свободное место и доступ к файлу.";
inline constexpr char kSourceOverwrite[] =
    "Исходный RAR нельзя заменить результатом. Выберите другое имя.";
inline constexpr char kSaveFailed[] =
    "ZIP готов, но сохранить его не удалось. Выберите другую папку или проверьте свободное "
    "место.";
inline constexpr char kRevealFailed[] = "Не удалось показать файл. Он сохранён по указанному пути.";
// A conversion that stopped because the disk of the temporary folder (the %s) ran full: the
// general file message would send the person to look at the wrong disk.
inline constexpr char kTemporaryFolderFull[] =
    "Во временной папке «%s» не хватило места для ZIP. Освободите место на этом диске и "
    "попробуйте ещё раз.";
// The same, where the archive declared how much it holds: the second %s is what the ZIP needs
// at most.
inline constexpr char kTemporaryFolderFullNeeding[] =
    "Во временной папке «%s» не хватило места для ZIP (нужно до %s). Освободите место на "
    "этом диске и попробуйте ещё раз.";

}  // namespace brenmoor::application::texts
