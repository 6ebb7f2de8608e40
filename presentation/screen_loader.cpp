#include "presentation/screen_loader.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml>

#include "presentation/fonts/application_fonts.h"
#include "assets/palette.h"
#include "presentation/painting/painting_types.h"
#include "presentation/tap_target.h"

namespace brenmoor::presentation {

void prepareToolkit(std::vector<std::unique_ptr<QTranslator>>& translators) {
    // Russian texts of Qt's own controls, whatever the system language is.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase_ru", "qtdeclarative_ru"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(catalogue), folder)) {
            QCoreApplication::installTranslator(translator.get());
            translators.push_back(std::move(translator));
        }
    }
    registerApplicationFonts();
    QGuiApplication::setFont(applicationFont());
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerPaintingTypes();
    installTapTargetAccessibility();
    qmlRegisterType<TapTarget>("Brenmoor.Controls", 1, 0, "TapTarget");
}

bool loadScreen(QQuickView& view, const ScreenObjects& objects, QString* error) {
    view.engine()->setUiLanguage(QStringLiteral("ru"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor::fromRgba(palette::canvas));
    view.setInitialProperties({
        {QStringLiteral("screen"), QVariant::fromValue(objects.screen)},
        {QStringLiteral("motion"), QVariant::fromValue(objects.motion)},
        {QStringLiteral("licences"), QVariant::fromValue(objects.licences)},
        {QStringLiteral("theme"), QVariant::fromValue(objects.theme)},
    });
    view.setSource(QUrl(QStringLiteral("qrc:/brenmoor/BrenmoorApp.qml")));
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
