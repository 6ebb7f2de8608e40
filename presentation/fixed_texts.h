/*
 * Holds the texts that stay the same for the life of the object and offers them to QML as
 * properties read straight from the members. The constructor sets them all, and CONSTANT tells QML
 * that no change signal will come, so a text that had to change while the screen is up would need
 * a NOTIFY signal instead.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace brenmoor::presentation {

// The texts of the screen's fixed parts (header, introduction, footer, about dialog, licence
// page), as typed properties so every binding to them is checked.
class FixedTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the screen model")
    Q_PROPERTY(QString brand MEMBER brand_ CONSTANT)
    Q_PROPERTY(QString kicker MEMBER kicker_ CONSTANT)
    Q_PROPERTY(QString headlineFirst MEMBER headlineFirst_ CONSTANT)
    Q_PROPERTY(QString headlineSecond MEMBER headlineSecond_ CONSTANT)
    Q_PROPERTY(QString formats MEMBER formats_ CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel_ CONSTANT)
    Q_PROPERTY(QString privacyNote MEMBER privacyNote_ CONSTANT)
    Q_PROPERTY(QString version MEMBER version_ CONSTANT)
    Q_PROPERTY(QString versionButton MEMBER versionButton_ CONSTANT)
    Q_PROPERTY(QString aboutLegal MEMBER aboutLegal_ CONSTANT)
    Q_PROPERTY(QString aboutCredits MEMBER aboutCredits_ CONSTANT)
    Q_PROPERTY(QString aboutLimits MEMBER aboutLimits_ CONSTANT)
    Q_PROPERTY(QString viewLicences MEMBER viewLicences_ CONSTANT)
    Q_PROPERTY(QString close MEMBER close_ CONSTANT)
    Q_PROPERTY(QString licences MEMBER licences_ CONSTANT)

  public:
    explicit FixedTexts(QObject* parent = nullptr);

  private:
    // Members are initialised in the order they are declared here, whatever the order of the
    // constructor's list.
    QString brand_;
    QString kicker_;
    QString headlineFirst_;
    QString headlineSecond_;
    QString formats_;
    QString cancel_;
    QString privacyNote_;
    QString version_;
    // Must stay below brand_ and version_, since it is built from both; declared above them, it
    // would read strings not yet constructed.
    QString versionButton_;
    QString aboutLegal_;
    QString aboutCredits_;
    QString aboutLimits_;
    QString viewLicences_;
    QString close_;
    QString licences_;
};

}  // namespace brenmoor::presentation
