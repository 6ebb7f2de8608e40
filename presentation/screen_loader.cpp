/*
 * Prepares Qt for the whole process, then loads the QML root component into a view. prepareToolkit
 * has to run first, since locale, fonts, style and accessibility must be in place before controls
 * are created. loadScreen adds the import path itself and reports failure through its return value
 * and the optional error text.
 */
#include "presentation/screen_loader.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include "assets/palette.h"
#include "platform/motion_preference.h"
#include "presentation/button_accessibility.h"
#include "presentation/converter_screen_model.h"
#include "presentation/fonts/application_fonts.h"
#include "presentation/notices/licence_model.h"
#include "presentation/password_field_accessibility.h"
#include "presentation/progress_accessibility.h"

// The module is linked in statically: its plugin registers the types when QML imports it.
Q_IMPORT_QML_PLUGIN(BrenmoorPlugin)

namespace brenmoor::presentation {

void prepareToolkit(std::vector<std::unique_ptr<QTranslator>>& translators) {
    // Russian texts of Qt's own controls, whatever the system language is.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase_ru", "qtdeclarative_ru"}) {
        auto translator = std::make_unique<QTranslator>();
        // A catalogue that does not load is skipped without an error, and Qt's own texts from it
        // stay untranslated.
        if (translator->load(QString::fromLatin1(catalogue), folder)) {
            // Qt does not take ownership of an installed translator. The caller's vector keeps it
            // alive and must last as long as the texts are needed; moving the unique_ptr leaves
            // the object's address unchanged.
            QCoreApplication::installTranslator(translator.get());
            translators.push_back(std::move(translator));
        }
    }
    registerApplicationFonts();
    QGuiApplication::setFont(applicationFont());
    // Qt Quick Controls picks its style when first imported, so a later call would have no effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    installButtonAccessibility();
    installProgressAccessibility();
    installPasswordFieldAccessibility();
}

void addScreenModule(QQmlEngine& engine) {
    // Where the module's resources live; Qt 6.5 and later look there by themselves.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

bool loadScreen(QQuickView& view, const ScreenObjects& objects, QString* error) {
    view.engine()->setUiLanguage(QStringLiteral("ru"));
    addScreenModule(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor::fromRgba(palette::canvas));
    // Initial properties are applied while the root object is being created, so they must be set
    // before setSource.
    view.setInitialProperties({
        {QStringLiteral("screen"), QVariant::fromValue(objects.screen)},
        {QStringLiteral("motion"), QVariant::fromValue(objects.motion)},
        {QStringLiteral("licences"), QVariant::fromValue(objects.licences)},
    });
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Brenmoor/BrenmoorApp.qml")));
    // A qrc source loads synchronously, so the status can be read straight after setSource.
    if (view.status() == QQuickView::Ready && view.rootObject() != nullptr) return true;
    if (error != nullptr) {
        QStringList reasons;
        for (const QQmlError& e : view.errors())
            reasons << e.toString();
        *error = reasons.join(QLatin1Char('\n'));
    }
    return false;
}

}  // namespace brenmoor::presentation
