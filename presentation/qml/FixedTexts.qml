// The words of the screen's fixed parts, each once, byte for byte as written. The texts that
// change with the workflow come from the screen model.
pragma Singleton
import QtQml

QtObject {
    // Header and about dialog.
    readonly property string brand: "Brenmoor"
    // Introduction.
    readonly property string kicker: "МАЛЕНЬКАЯ МАГИЯ ФАЙЛОВ"
    readonly property string headlineFirst: "Другой формат."
    readonly property string headlineSecond: "Те же файлы."
    readonly property string formats: "RAR  →  ZIP"
    // Status line.
    readonly property string cancel: "Отменить"
    readonly property string conversionProgress: "Ход конвертации"
    // The password step.
    readonly property string passwordLabel: "Пароль архива"
    readonly property string showPassword: "Показать"
    readonly property string hidePassword: "Скрыть"
    readonly property string protectZip: "Защитить ZIP тем же паролем"
    readonly property string continueWithPassword: "Продолжить"
    // Footer.
    readonly property string privacyNote: "Ваши файлы никуда не передаются. Вычисления происходят локально."
    // About dialog and licence page.
    readonly property string aboutLegal: "Локальное преобразование RAR → ZIP."
    readonly property string aboutCredits: "Построено на Qt, libarchive, libunarr и zlib."
    readonly property string aboutLimits: "RAR4 и RAR5, в том числе защищённые паролем, одним файлом или набором томов. До 16 ГиБ распакованных данных и 100 000 записей."
    readonly property string viewLicences: "Посмотреть лицензии"
    readonly property string close: "Закрыть"
    readonly property string licences: "Лицензии"
}
