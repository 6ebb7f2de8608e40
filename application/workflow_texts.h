#pragma once

// Every sentence the workflow says to a person, each once, byte for byte as written; the
// application and brenmoor-convert both take them from here.
namespace brenmoor::application::texts {

// A failed conversion, by the job's status.
inline constexpr char kNotRar[] =
    "Этот файл не является поддерживаемым RAR-архивом. Выберите RAR или RAR5.";
inline constexpr char kFileError[] =
    "Не удалось прочитать или записать файл. Проверьте доступ и свободное место.";
inline constexpr char kEncrypted[] =
    "Архив защищён паролем. В этой версии поддерживаются архивы без пароля.";
inline constexpr char kUnsupportedEntry[] =
    "В архиве есть ссылки, повторяющиеся имена или неподдерживаемые пути. Конвертация "
    "остановлена.";
inline constexpr char kLimitExceeded[] =
    "Архив превышает лимит: 16 ГБ распакованных данных или 100 000 записей.";
inline constexpr char kMultiVolume[] =
    "Многотомные архивы пока не поддерживаются. Выберите RAR, состоящий из одного файла.";
inline constexpr char kDamaged[] =
    "Не удалось прочитать архив. Возможно, он повреждён, состоит из нескольких частей или "
    "использует неподдерживаемое сжатие.";

// The other failures of the workflow's actions.
inline constexpr char kOpenFailed[] =
    "Не удалось открыть файл. Проверьте разрешение на доступ и попробуйте ещё раз.";
inline constexpr char kConvertFailed[] =
    "Не удалось выполнить конвертацию. Проверьте свободное место и доступ к файлу.";
inline constexpr char kSourceOverwrite[] =
    "Исходный RAR нельзя заменить результатом. Выберите другое имя.";
inline constexpr char kSaveFailed[] =
    "ZIP готов, но сохранить его не удалось. Выберите другую папку или проверьте свободное "
    "место.";
inline constexpr char kRevealFailed[] =
    "Не удалось показать файл: файловый менеджер не открыл папку. ZIP сохранён по указанному "
    "пути.";
// A conversion that stopped because the disk of the temporary folder (%1) ran full: the
// general file message would send the person to look at the wrong disk.
inline constexpr char kTemporaryFolderFull[] =
    "Во временной папке %1 не хватило места для ZIP. Освободите место на этом диске и "
    "попробуйте ещё раз.";

// brenmoor-convert only.
inline constexpr char kCancelled[] = "Конвертация отменена.";
inline constexpr char kOutputExists[] =
    "Файл с таким именем уже есть, он не будет заменён. Укажите другое имя.";

}  // namespace brenmoor::application::texts
