#pragma once

#include "domain/dialog_texts.h"

// Every text the screen chooses by the workflow's state, byte for byte as written; the words of
// its fixed parts are in qml/FixedTexts.qml. Some sentences spell "е"/"ё" or "ГБ"/"ГиБ"
// differently on purpose; do not harmonise them.
namespace brenmoor::presentation::texts {

inline constexpr char kOpenKey[] = "Ctrl+O";
inline constexpr char kSaveKey[] = "Ctrl+S";

// Status line.
inline constexpr char kIdle[] = "Исходный файл остается на устройстве и не будет изменен";
inline constexpr char kReady[] = "Архив на месте. Можно начинать.";
inline constexpr char kConverting[] = "Читаем RAR и собираем ZIP";
inline constexpr char kCancelling[] = "Завершаем текущую операцию";
inline constexpr char kReadyToSave[] = "Ваш ZIP готов. Осталось выбрать место.";
inline constexpr char kSaving[] = "Сохраняем готовый архив";
inline constexpr char kSavedAt[] = "Файл сохранён по пути ";
inline constexpr char kAwaitingPassword[] = "Архив под паролем. Введите его, чтобы продолжить.";
inline constexpr char kProcessed[] = " обработано";
inline constexpr char kEntries[] = " · записей: ";
// While converting an archive that declared its size: "1,20 ГиБ из 4,00 ГиБ · 30 % · осталось
// около 20 с".
inline constexpr char kOf[] = " из ";
inline constexpr char kSeparator[] = " · ";
inline constexpr char kPercent[] = " %";
inline constexpr char kLeftAbout[] = "осталось около ";
inline constexpr char kLeftFewSeconds[] = "осталось несколько секунд";
// Once everything is read: the ZIP's last blocks and its directory are being written.
inline constexpr char kFinishingZip[] = "дописываем ZIP";
inline constexpr char kSecondsUnit[] = " с";
inline constexpr char kMinutesUnit[] = " мин";
inline constexpr char kHoursUnit[] = " ч";
inline constexpr char kPrivacyDetail[] =
    "Содержимое остаётся на устройстве. Исходный RAR не изменяется.";
// The detail while the password is asked of an archive that hid its names: the card shows what
// can be known without it.
inline constexpr char kNamesUntilPassword[] =
    "Имена и размеры файлов скрыты паролем: пока видны только имя и размер архива.";

// The password step, beside what it asks (the status's sentences, in texts/): under the switch
// that protects the ZIP, as it is set.
inline constexpr char kZipWillKeepPassword[] =
    "AES-256: такой ZIP откроют 7-Zip, WinRAR и файловые менеджеры на libarchive, а некоторые "
    "встроенные распаковщики, как в Проводнике Windows, — нет.";
inline constexpr char kZipWillBePlain[] =
    "ZIP будет без пароля: его содержимое сможет открыть любой, у кого будет файл.";

// A protected archive's ZIP, once converted: its protection on the result card and in the note
// below the status, what the ZIP shows that the RAR hid (until it is saved), and the offer to
// convert again the other way.
inline constexpr char kCardProtected[] = "С паролем · AES-256";
inline constexpr char kCardPlain[] = "Без пароля";
inline constexpr char kNoteProtected[] = "ZIP защищён тем же паролем, что и архив RAR (AES-256).";
inline constexpr char kNotePlain[] =
    "ZIP без пароля: его содержимое сможет открыть любой, у кого есть файл.";
inline constexpr char kNoteNamesShown[] =
    "Имена и размеры файлов, которые RAR скрывал, в ZIP будут видны: ZIP не умеет их скрывать.";
inline constexpr char kReconvertPlain[] = "Преобразовать заново без пароля";
inline constexpr char kReconvertProtected[] = "Преобразовать заново с паролем";

// Source card.
inline constexpr char kRar[] = "RAR";
inline constexpr char kSourceCaption[] = "ИСХОДНЫЙ АРХИВ";
inline constexpr char kSourceInvitation[] = "Начнём с вашего архива";
inline constexpr char kChangeArchive[] = "Изменить архив";
inline constexpr const char* kAddArchive = domain::texts::kOpenArchiveButton;
inline constexpr char kTapCard[] = "Нажмите на карточку · ";
inline constexpr char kOriginalKept[] = " · оригинал сохранится";
// A set of volumes is one archive: "Film.part1.rar · 7 томов".
inline constexpr char kVolumeOne[] = " том";
inline constexpr char kVolumesFew[] = " тома";
inline constexpr char kVolumesMany[] = " томов";

// Result card.
inline constexpr char kZip[] = "ZIP";
inline constexpr char kSavedCaption[] = "СОХРАНЁН";
inline constexpr char kReadyCaption[] = "ГОТОВ К СОХРАНЕНИЮ";
inline constexpr char kNewFormCaption[] = "НОВАЯ ФОРМА";
inline constexpr char kResultPlaceholder[] = "Всё внутри. В другом формате.";
inline constexpr char kOpenFolder[] = "Открыть папку";
inline constexpr const char* kSaveZip = domain::texts::kSaveZipButton;
inline constexpr char kZipWillAppear[] = "Здесь появится ZIP";
inline constexpr char kFindFile[] = "Нажмите, чтобы найти файл";
inline constexpr char kChoosePlace[] = "Выберите, куда сохранить · ";
inline constexpr char kAfterConversion[] = "После преобразования";

// While a drag is over the window: what a drop would do, or why it would not.
inline constexpr char kDropTake[] = "Отпустите, чтобы добавить архив";
inline constexpr char kDropBusy[] = "Сейчас идёт работа. Перетащите архив, когда она закончится.";
inline constexpr char kDropSeveral[] = "Перетащите один архив: по одному за раз.";
inline constexpr char kDropNotHere[] = "Этот файл не на устройстве. Сначала сохраните его.";
inline constexpr char kDropFolder[] = "Это папка. Перетащите сам архив RAR.";
inline constexpr char kDropNotArchive[] = "Это не RAR. Перетащите архив RAR или RAR5.";

// The desktop's notice of work that ended while the window was behind others: what ended, the
// sentence (a failure's is its message; a saved ZIP's is the status line's), and the action
// that brings the window back.
inline constexpr char kNoticeConverted[] = "ZIP готов";
inline constexpr char kNoticeConvertedBody[] = "«%s» можно сохранить: осталось выбрать место.";
inline constexpr char kNoticeConversionFailed[] = "Не удалось преобразовать";
inline constexpr char kNoticeSaved[] = "ZIP сохранён";
inline constexpr char kNoticeSaveFailed[] = "ZIP не сохранён";
inline constexpr char kNoticePasswordAsked[] = "Нужен пароль";
inline constexpr char kNoticeAction[] = "Показать окно";

// Transformation core.
inline constexpr char kCoreConverting[] = "Меняем форму…";
inline constexpr char kCoreCancelling[] = "Останавливаем…";
inline constexpr char kCoreReadyToSave[] = "Готово!";
inline constexpr char kCoreSaving[] = "Сохраняем…";
inline constexpr char kCoreDone[] = "Превращение завершено";
inline constexpr char kCoreConvert[] = "Преобразовать";
inline constexpr char kCoreWorking[] = "Работаем с содержимым";
inline constexpr char kCoreMoved[] = "Содержимое перенесено";
inline constexpr char kCoreAddFirst[] = "Сначала добавьте архив";
inline constexpr char kCorePressArrow[] = "Нажмите на стрелку · Enter";
inline constexpr char kCoreTypePassword[] = "Сначала введите пароль";

}  // namespace brenmoor::presentation::texts
