// What the screen shows and does in every phase, derived from the real workflow: the real
// controller, converter and core, with a scripted gateway where a dialog would need a person.

#include <QLibrary>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

#include "archive_core/password_text.h"
#include "presentation/converter_screen_model.h"
#include "presentation/work_notice.h"
#include "tests/application/workflow_driver.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"

using brenmoor::application::ConversionController;
using brenmoor::presentation::ConverterScreenModel;
using Phase = WorkflowDriver::Phase;
namespace fixtures = brenmoor::testing;

// Drives the screen model through a WorkflowDriver and compares its texts, flags and notifications
// with what each phase should show. Qt Test calls init and cleanup around each test function and
// each data row, so each starts with a fresh driver and a model built on that driver's controller.
// Functions ending in _data fill the table that the function of the same name fetches row by row.
// Work ends asynchronously, so steps that wait for the controller use the QTRY macros, which run
// the event loop, while plain QCOMPARE checks what must hold at once.
class ConverterScreenModelTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the tests, so the archives written here are shared by them all and no test
    // may change them. If a check fails here, Qt Test runs none of the test functions.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The single entry holds the five bytes of "alpha", which is where "5 Б обработано ·
        // записей: 1" comes from in the phases after a conversion.
        fixtures::write_file(
            dir_.filePath(QStringLiteral("photos.rar")).toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        writeProtected();
    }

    // The export destination is set before the model exists and bears another name than the one
    // proposed for the ZIP, so a test can tell "Photos.zip", the proposal, from "Фото.zip", the
    // file saved.
    void init() {
        driver_ = std::make_unique<WorkflowDriver>(QStringLiteral(REAL_CORE), dir_.path());
        driver_->gateway->exportDestination = dir_.filePath(QStringLiteral("Фото.zip"));
        model_ = std::make_unique<ConverterScreenModel>(driver_->controller);
    }

    // The model was built on the driver's controller, so it goes first; the other order would
    // leave it for a moment with a controller that is gone.
    void cleanup() {
        model_.reset();
        driver_.reset();
    }

    // One row per phase: the status line, the cards, the core and the shortcuts.
    void everyPhase_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("mainLine");
        QTest::addColumn<QString>("detailLine");
        QTest::addColumn<bool>("complete");
        // An empty string means that the button is hidden; the other two values mean that it is
        // visible, and say whether it can be pressed.
        QTest::addColumn<QString>("cancel");      // "", "enabled" or "disabled"
        QTest::addColumn<QStringList>("source");  // action, hint, tap
        QTest::addColumn<QStringList>("core");    // label, hint, tap, busy
        QTest::addColumn<QStringList>("output");  // caption, title, action, hint, tap
        // Read by letter: a capital O stands for choosing, a capital S for saving, and the whole
        // string "Esc" for cancelling. The search minds letter case, so the small s in "Esc" does
        // not count as saving.
        QTest::addColumn<QString>("keys");        // Ctrl+O, Escape, Ctrl+S effective

        const QString privacy =
            QStringLiteral("Содержимое остаётся на устройстве. Исходный RAR не изменяется.");
        // 1536 bytes, the size photos() declares, divided by 1024 gives 1,5 КиБ. It is the
        // declared size that is shown, not that of the small file on disk.
        const QString size = QStringLiteral("1,5 КиБ · оригинал сохранится");
        // The result card is the same from idle through cancelling, since there is no ZIP to offer
        // until a conversion has succeeded.
        const QStringList pending{"НОВАЯ ФОРМА", "Всё внутри. В другом формате.",
                                  "Здесь появится ZIP", "После преобразования", "none"};
        // The proposed name comes from the display name "Photos.RAR" with its ending replaced, not
        // from "photos.rar" on disk. The last item names what a tap does; the check reads it just
        // as "none" or not.
        const QStringList waiting{"ГОТОВ К СОХРАНЕНИЮ", "Photos.zip", "Сохранить ZIP",
                                  "Выберите, куда сохранить · Ctrl+S", "save"};

        QTest::newRow("idle") << int(Phase::idle)
                              << "Исходный файл остается на устройстве и не будет изменен"
                              << privacy << false << ""
                              << QStringList{"Добавить архив", "Нажмите на карточку · Ctrl+O",
                                             "tap"}
                              << QStringList{"Преобразовать", "Сначала добавьте архив", "none",
                                             "still"}
                              << pending << "O";
        QTest::newRow("ready") << int(Phase::ready) << "Архив на месте. Можно начинать." << privacy
                               << false << "" << QStringList{"Изменить архив", size, "tap"}
                               << QStringList{"Преобразовать", "Нажмите на стрелку · Enter", "tap",
                                              "still"}
                               << pending << "O";
        // The counts are compared exactly, so this row and the next need the driver to stop in the
        // phase before any progress has been told.
        QTest::newRow("converting")
            << int(Phase::converting) << "Читаем RAR и собираем ZIP"
            << "0 Б обработано · записей: 0" << false << "enabled"
            << QStringList{"Изменить архив", size, "none"}
            << QStringList{"Меняем форму…", "Работаем с содержимым", "none", "busy"} << pending
            << "Esc";
        QTest::newRow("cancelling")
            << int(Phase::cancelling) << "Завершаем текущую операцию"
            << "0 Б обработано · записей: 0" << false << "disabled"
            << QStringList{"Изменить архив", size, "none"}
            << QStringList{"Останавливаем…", "Работаем с содержимым", "none", "busy"} << pending
            << "";
        QTest::newRow("readyToSave")
            << int(Phase::readyToSave) << "Ваш ZIP готов. Осталось выбрать место."
            << "5 Б обработано · записей: 1" << true << ""
            << QStringList{"Изменить архив", size, "tap"}
            << QStringList{"Готово!", "Содержимое перенесено", "none", "still"} << waiting << "OS";
        // Saving differs from waiting in one item: index 4, the tap, becomes "none", so the card
        // keeps its texts but cannot be pressed a second time. Cancel stays hidden here, because
        // it appears once a copy is under way, as aSaveShowsItsShareAndCanBeStopped checks.
        QStringList savingOutput = waiting;
        savingOutput[4] = "none";
        QTest::newRow("saving") << int(Phase::saving) << "Сохраняем готовый архив"
                                << "5 Б обработано · записей: 1" << true << ""
                                << QStringList{"Изменить архив", size, "none"}
                                << QStringList{"Сохраняем…", "Содержимое перенесено", "none",
                                               "busy"}
                                << savingOutput << "";
        // After a save the card and the status line follow the place the gateway answered with,
        // hence "Фото.zip" and not the proposed "Photos.zip". The detail line drops the count of
        // entries but keeps the bytes.
        QTest::newRow("done") << int(Phase::done)
                              << "Файл сохранён по пути " +
                                     dir_.filePath(QStringLiteral("Фото.zip"))
                              << "5 Б обработано" << true << ""
                              << QStringList{"Изменить архив", size, "tap"}
                              << QStringList{"Превращение завершено", "Содержимое перенесено",
                                             "none", "still"}
                              << QStringList{"СОХРАНЁН", "Фото.zip", "Открыть папку",
                                             "Нажмите, чтобы найти файл", "reveal"}
                              << "O";
    }

    // Runs once for each row above. The driver takes a fresh workflow to the phase, then the whole
    // screen is compared, so a new phase needs a row and a new property a column or a line here.
    void everyPhase() {
        QFETCH(int, phase);
        QFETCH(QString, mainLine);
        QFETCH(QString, detailLine);
        QFETCH(bool, complete);
        QFETCH(QString, cancel);
        QFETCH(QStringList, source);
        QFETCH(QStringList, core);
        QFETCH(QStringList, output);
        QFETCH(QString, keys);
        // Without this check a workflow stuck in an earlier phase would show up as a string of
        // misleading text differences below.
        QVERIFY(driver_->reach(static_cast<Phase>(phase), photos()));

        QCOMPARE(model_->mainLine(), mainLine);
        QCOMPARE(model_->detailLine(), detailLine);
        QCOMPARE(model_->complete(), complete);
        QCOMPARE(model_->cancelVisible(), !cancel.isEmpty());
        QCOMPARE(model_->cancelEnabled(), cancel == QLatin1String("enabled"));
        QVERIFY(!model_->hasError());

        const auto* plate = model_->source();
        QCOMPARE(plate->format(), QStringLiteral("RAR"));
        QCOMPARE(plate->caption(), QStringLiteral("ИСХОДНЫЙ АРХИВ"));
        QCOMPARE(plate->title(), phase == int(Phase::idle)
                                     ? QStringLiteral("Начнём с вашего архива")
                                     : QStringLiteral("Photos.RAR"));
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the list would otherwise split it into two macro arguments. mid(0, 2) takes
        // the action and the hint; item 2, the tap, is checked next.
        QCOMPARE((QStringList{plate->actionLabel(), plate->hint()}), source.mid(0, 2));
        QCOMPARE(plate->enabled(), source[2] == QLatin1String("tap"));
        QVERIFY(!plate->isOutput() && !plate->complete() && !plate->saved());

        const auto* coreState = model_->core();
        QCOMPARE((QStringList{coreState->label(), coreState->hint()}), core.mid(0, 2));
        QCOMPARE(coreState->enabled(), core[2] == QLatin1String("tap"));
        QCOMPARE(coreState->busy(), core[3] == QLatin1String("busy"));
        // The core and the result card must agree with the model's own flag, so one column serves
        // for all three.
        QCOMPARE(coreState->complete(), complete);

        const auto* result = model_->output();
        QCOMPARE(result->format(), QStringLiteral("ZIP"));
        QCOMPARE((QStringList{result->caption(), result->title(), result->actionLabel(),
                              result->hint()}),
                 output.mid(0, 4));
        // Compared with "none" rather than "tap", because this column names the action: "save" and
        // "reveal" both mean enabled.
        QCOMPARE(result->enabled(), output[4] != QLatin1String("none"));
        QVERIFY(result->isOutput());
        QCOMPARE(result->complete(), complete);
        QCOMPARE(result->saved(), phase == int(Phase::done));

        QCOMPARE(model_->canChoose(), keys.contains(u'O'));
        // Compared as a whole, unlike its neighbours: in the phases of this table cancelling goes
        // with no other shortcut. The password step, where choosing and cancelling are both
        // possible, has a test of its own.
        QCOMPARE(model_->canCancel(), keys == QLatin1String("Esc"));
        QCOMPARE(model_->canSave(), keys.contains(u'S'));
    }

    // Enter: choose in idle, convert in ready, save in readyToSave, reveal in done; nothing
    // while busy. The taps do what their labels say.
    void primaryActionAndTaps() {
        // No archive has been queued in the gateway, so the dialog ends without a choice and the
        // phase is idle again; being busy in between is the sign that it was asked.
        model_->primaryAction();
        QVERIFY(driver_->controller.busy());  // the open dialog is asked
        QTRY_VERIFY(!driver_->controller.busy());
        QCOMPARE(driver_->controller.phase(), Phase::idle);

        QVERIFY(driver_->choose(photos()));
        model_->primaryAction();
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        model_->primaryAction();  // a repeat while converting changes nothing
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);

        // A save dialog closed without an answer must lead back to readyToSave, with the ZIP still
        // there to be saved by the next step.
        driver_->gateway->exportAnswer = ScriptedGateway::ExportAnswer::Close;
        model_->primaryAction();
        QCOMPARE(driver_->controller.phase(), Phase::saving);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);

        driver_->gateway->exportAnswer = ScriptedGateway::ExportAnswer::Save;
        model_->output()->tap();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        model_->primaryAction();
        // The list grows by one for each request to show the file: one from Enter here, a second
        // from the tap on the result card below.
        QTRY_COMPARE(driver_->gateway->revealed.size(), std::size_t(1));
        model_->output()->tap();
        QTRY_COMPARE(driver_->gateway->revealed.size(), std::size_t(2));

        model_->core()->tap();  // disabled in done
        QCOMPARE(driver_->controller.phase(), Phase::done);
    }

    // While the open dialog shows, nothing can be tapped and the texts stay as they were.
    void whileTheOpenDialogIsShowing() {
        QVERIFY(driver_->reach(Phase::readyToSave, photos()));
        const QString title = model_->output()->title();
        // An empty answer stands for a dialog closed without a choice. It is queued before the
        // tap, and the phase reached earlier must survive it, converted ZIP included.
        driver_->gateway->archivesToChoose.push_back(std::nullopt);
        model_->source()->tap();
        QVERIFY(driver_->controller.busy());
        QVERIFY(!model_->source()->enabled());
        QVERIFY(!model_->output()->enabled());
        QVERIFY(!model_->core()->enabled());
        QVERIFY(!model_->canChoose() && !model_->canSave());
        QCOMPARE(model_->output()->title(), title);
        // Called directly, past the disabled buttons, so the model itself has to ignore them while
        // the controller is busy. The phase is compared again after the dialog has ended.
        model_->primaryAction();  // Enter does nothing either
        model_->save();
        QTRY_VERIFY(!driver_->controller.busy());
        QCOMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(model_->output()->enabled());
    }

    // A drop chooses the one RAR it carries, as the open dialog would; a picture, a folder or
    // two files are not taken, each told why, and nothing is dropped while the work runs.
    void dropsTakeOneArchive() {
        const QUrl rar = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("photos.rar")));
        const QUrl picture = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("picture.png")));
        const QUrl folder = QUrl::fromLocalFile(dir_.path());
        // One list for each reason to refuse: the wrong kind of file, a folder, and more than one
        // file, for which the same RAR twice is enough. No picture.png is written to the folder;
        // its URL alone is offered.
        for (const QList<QUrl>& refused : {QList<QUrl>{picture}, QList<QUrl>{folder},
                                           QList<QUrl>{rar, rar}}) {
            QVERIFY(!model_->acceptsDrop(refused));
            QVERIFY(model_->dropSentence(refused) != model_->dropSentence({rar}));
            // The drop is sent although acceptsDrop said no, so dropArchive has to check for
            // itself; otherwise the controller would be busy or leave idle.
            model_->dropArchive(refused);
            QCOMPARE(driver_->controller.phase(), Phase::idle);
            QVERIFY(!driver_->controller.busy());
        }
        QCOMPARE(model_->dropSentence({picture}),
                 QStringLiteral("Это не RAR. Перетащите архив RAR или RAR5."));
        QVERIFY(model_->acceptsDrop({rar}));
        model_->dropArchive({rar});
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QCOMPARE(driver_->controller.archive()->path, rar.toLocalFile());

        // Holding the workspace keeps the conversion from finishing while the checks run, so they
        // do not race with the work. It has to be released below, or readyToSave would not be
        // reached.
        driver_->gateway->holdWorkspace = true;
        driver_->controller.convert();
        QVERIFY(!model_->acceptsDrop({rar}));
        // While the work runs the sentence no longer depends on what is dragged: a picture and a
        // RAR get the same answer.
        QCOMPARE(model_->dropSentence({picture}), model_->dropSentence({rar}));
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
    }

    // A save that copies shows its share, as a conversion does, and Escape or the cancel button
    // stops it.
    void aSaveShowsItsShareAndCanBeStopped() {
        QVERIFY(driver_->reach(Phase::readyToSave, photos()));
        // Makes the scripted save report a copy in progress. Right after save() the cancel button
        // is still hidden; it appears once the copying has been told through the event loop.
        driver_->gateway->exportCopying = true;
        model_->save();
        QVERIFY(!model_->cancelVisible());
        QTRY_VERIFY(model_->cancelVisible());
        // 1536 of 4096 bytes is 37.5 %, and the share is cut, not rounded, so 37 is expected in
        // the text and in both percent properties.
        driver_->gateway->tellCopied(1536, 4096);
        QCOMPARE(model_->detailLine(), QStringLiteral("1,5 КиБ из 4,0 КиБ · 37 %"));
        QCOMPARE(model_->percent(), 37);
        QCOMPARE(model_->core()->percent(), 37);
        QCOMPARE(model_->mainLine(), QStringLiteral("Сохраняем готовый архив"));
        QVERIFY(model_->cancelEnabled() && model_->canCancel());
        // The request takes effect on the button at once, before the save has ended, so it cannot
        // be sent twice. The phase follows later, hence the QTRY below.
        model_->cancel();
        QVERIFY(!model_->cancelEnabled() && !model_->canCancel());
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(!model_->cancelVisible());
        // -1 means that there is no share to show, which differs from 0, a share that has just
        // begun. A stopped save also leaves no error message.
        QCOMPARE(model_->percent(), -1);
        QVERIFY(!model_->hasError());
    }

    // A failed conversion: ready texts, the message below, Enter converts again.
    void afterAFailure() {
        // Two entries with the same name make the real core refuse the archive, so the failure
        // comes from the conversion itself and not from a scripted answer.
        fixtures::write_file(
            dir_.filePath(QStringLiteral("twice.rar")).toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{
                {fixtures::file_entry("a.txt", "one"), fixtures::file_entry("a.txt", "two")}}));
        QVERIFY(driver_->choose(
            {dir_.filePath(QStringLiteral("twice.rar")), QStringLiteral("twice.rar"), 100}));
        // Set up after the archive was chosen, so the change of text that choosing brings is not
        // counted among the two or more expected below.
        QSignalSpy changes(model_.get(), &ConverterScreenModel::mainLineChanged);
        model_->core()->tap();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(changes.count() >= 2);  // converting, then ready again
        QVERIFY(model_->hasError());
        QCOMPARE(model_->errorMessage(),
                 QStringLiteral("В архиве есть ссылки, повторяющиеся имена или неподдерживаемые "
                                "пути. Конвертация остановлена."));
        QCOMPARE(model_->mainLine(), QStringLiteral("Архив на месте. Можно начинать."));
        QCOMPARE(model_->output()->caption(), QStringLiteral("НОВАЯ ФОРМА"));
        QVERIFY(model_->core()->enabled());
        // The same archive fails again, so what matters is passing through converting: the error
        // on the screen must not keep Enter from starting the work.
        model_->primaryAction();
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
    }

    // Byte counts stay 64-bit all the way to the text.
    void largeCountsInTheSourceHint_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("hint");
        // 2147483648 is one more than a signed 32-bit number can hold and would turn negative if
        // narrowed on the way. Divided by 2^30 it gives 2,00 ГиБ.
        QTest::newRow("2^31") << qint64(2147483648) << "2,00 ГиБ · оригинал сохранится";
        QTest::newRow("3*2^30") << qint64(3221225472) << "3,00 ГиБ · оригинал сохранится";
    }

    void largeCountsInTheSourceHint() {
        QFETCH(qint64, size);
        QFETCH(QString, hint);
        // Just the declared size is changed. The archive is chosen but not converted, so no file
        // of that size is needed.
        brenmoor::domain::SelectedArchive big = photos();
        big.size = size;
        QVERIFY(driver_->choose(big));
        QCOMPARE(model_->source()->hint(), hint);
    }

    // A set of volumes is one archive on the card: its first volume's name with the count of
    // volumes, agreeing in Russian, and the size of them all; the ZIP is named for the set.
    void aVolumeSetIsOneArchive_data() {
        QTest::addColumn<int>("volumes");
        QTest::addColumn<QString>("title");
        // The rows cover the Russian plural: numbers ending in 1 take "том", in 2 to 4 "тома", the
        // rest "томов", but 11 to 14 take "томов" whatever their last digit. So 21 gives "том" and
        // 22 "тома", while 112, ending in 12, gives "томов". A single volume shows no count.
        QTest::newRow("one") << 1 << "Film.part1.rar";
        QTest::newRow("two") << 2 << "Film.part1.rar · 2 тома";
        QTest::newRow("seven") << 7 << "Film.part1.rar · 7 томов";
        QTest::newRow("eleven") << 11 << "Film.part1.rar · 11 томов";
        QTest::newRow("twenty-one") << 21 << "Film.part1.rar · 21 том";
        QTest::newRow("twenty-two") << 22 << "Film.part1.rar · 22 тома";
        QTest::newRow("a hundred and twelve") << 112 << "Film.part1.rar · 112 томов";
    }

    void aVolumeSetIsOneArchive() {
        QFETCH(int, volumes);
        QFETCH(QString, title);
        // The path names the third volume and the display name the first, as when a later volume
        // was picked. The size is 7 * 2^30 bytes, shown as 7,00 ГиБ, and the ZIP's name drops
        // ".part1" along with the ending.
        const brenmoor::domain::SelectedArchive set{QStringLiteral("/films/Film.part3.rar"),
                                                    QStringLiteral("Film.part1.rar"),
                                                    qint64(7) << 30, volumes};
        QVERIFY(driver_->choose(set));
        QCOMPARE(model_->source()->title(), title);
        QCOMPARE(model_->source()->hint(), QStringLiteral("7,00 ГиБ · оригинал сохранится"));
        QCOMPARE(driver_->controller.outputName(), QStringLiteral("Film.zip"));
    }

    // Each property says when it changed, and only then: a progress tick changes the counts and
    // nothing else, and a notification that changes nothing changes nothing on screen.
    void eachPropertyNotifiesOnlyItsOwnChange() {
        // The model must go before the driver is replaced, since replacing the driver destroys the
        // controller the model was built on.
        model_.reset();
        driver_ = std::make_unique<WorkflowDriver>(QStringLiteral(FAKE_CORE), dir_.path());
        model_ = std::make_unique<ConverterScreenModel>(driver_->controller);
        // Loads the same path the driver was given, to reach the fake core's controls. The test
        // relies on both sharing one loaded library, so that numbers set here are the ones the
        // conversion reports.
        QLibrary fake(QStringLiteral(FAKE_CORE));
        const auto setCounters =
            reinterpret_cast<void (*)(std::uint64_t, std::uint64_t)>(fake.resolve("fake_set_counters"));
        const auto release = reinterpret_cast<void (*)(bool)>(fake.resolve("fake_release"));
        const auto heldJobs = reinterpret_cast<int (*)()>(fake.resolve("fake_held_jobs"));
        QVERIFY(setCounters && release && heldJobs);
        // Entries first, then bytes. They are set before the conversion starts, so the first
        // progress shown is already this one.
        setCounters(1, 100);
        QVERIFY(driver_->choose({QStringLiteral("held"), QStringLiteral("held"), 1536}));
        driver_->controller.convert();
        QTRY_COMPARE(heldJobs(), 1);
        // Waits for the text to settle before the spies are made; a late first tick would
        // otherwise be counted as a change below.
        QTRY_COMPARE(model_->detailLine(), QStringLiteral("100 Б обработано · записей: 1"));

        Notifications notified(*model_);
        // The controller says that something changed although nothing did. The model has to
        // compare before it notifies, or the list would not be empty.
        emit driver_->controller.changed();
        QCOMPARE(notified.names(), QStringList());

        setCounters(2, 2048);
        QTRY_COMPARE(model_->detailLine(), QStringLiteral("2,0 КиБ обработано · записей: 2"));
        // The spies are not cleared between steps, so exactly one name here also confirms that the
        // empty notification above left nothing behind.
        QCOMPARE(notified.names(), QStringList{QStringLiteral("detailLine")});

        release(true);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        // The fake core's state belongs to the loaded library and not to this driver, so holding
        // is switched back for the tests that follow.
        release(false);
        const QStringList changed = notified.names();
        // What the step from converting to readyToSave must announce. Both lists are partial, so a
        // property missing from them is not checked; QVERIFY2 prints the name that failed.
        for (const char* name : {"mainLine", "complete", "canSave", "cancelVisible",
                                 "output.caption", "output.title", "output.enabled", "core.label",
                                 "core.busy", "core.complete"}) {
            QVERIFY2(changed.contains(QLatin1String(name)), name);
        }
        // These values stay the same over the step: no error arises, the source is still the same
        // archive, and the ZIP is ready but not yet saved.
        for (const char* name : {"hasError", "errorMessage", "source.title", "source.hint",
                                 "source.actionLabel", "output.saved"}) {
            QVERIFY2(!changed.contains(QLatin1String(name)), name);
        }
    }

    // While converting an archive that declares its size, the detail tells the share and,
    // once the pace has settled, the time left; the per cent goes to the status line and the
    // core. The clock is the test's, so nothing here waits on the machine.
    void theDetailTellsTheShareAndTheTimeLeft() {
        model_.reset();
        driver_ = std::make_unique<WorkflowDriver>(QStringLiteral(FAKE_CORE), dir_.path());
        // Milliseconds. The lambda below captures it by reference, so adding to it here moves the
        // model's clock; the starting value is arbitrary, as only differences enter the expected
        // texts.
        qint64 now = 50000;
        model_ = std::make_unique<ConverterScreenModel>(driver_->controller, nullptr,
                                                        [&now] { return now; });
        QLibrary fake(QStringLiteral(FAKE_CORE));
        using Pair = void (*)(std::uint64_t, std::uint64_t);
        const auto setCounters = reinterpret_cast<Pair>(fake.resolve("fake_set_counters"));
        const auto setTotals = reinterpret_cast<Pair>(fake.resolve("fake_set_totals"));
        const auto heldJobs = reinterpret_cast<int (*)()>(fake.resolve("fake_held_jobs"));
        QVERIFY(setCounters && setTotals && heldJobs);
        // Ten entries and 40960 bytes, or 40,0 КиБ. With a declared total the detail shows a
        // share; the test above sets none and gets plain counts.
        setTotals(10, 40960);
        setCounters(0, 0);
        QVERIFY(driver_->choose({QStringLiteral("held"), QStringLiteral("held"), 1536}));
        driver_->controller.convert();
        QTRY_COMPARE(heldJobs(), 1);
        QTRY_COMPARE(model_->detailLine(), QStringLiteral("0 Б из 40,0 КиБ · 0 %"));
        QCOMPARE(model_->percent(), 0);
        QCOMPARE(model_->core()->percent(), 0);

        // 1024 of 40960 bytes is 2.5 %, cut to 2. The count and the clock move together before
        // QTRY runs the event loop again; after one second there is no time left in the text yet.
        setCounters(1, 1024);
        now += 1000;
        QTRY_COMPARE(model_->detailLine(), QStringLiteral("1,0 КиБ из 40,0 КиБ · 2 %"));
        setCounters(2, 3072);
        now += 2000;  // settled now: 1 KiB a second, 37 s left
        // 3072 of 40960 bytes is 7.5 %, cut to 7. The 37 seconds worked out from the pace are told
        // in a coarser step, as about 35.
        QTRY_COMPARE(model_->detailLine(),
                     QStringLiteral("3,0 КиБ из 40,0 КиБ · 7 % · осталось около 35 с"));
        QCOMPARE(model_->percent(), 7);
        QCOMPARE(model_->core()->percent(), 7);
        // Within the second, a new pace does not move the time left yet; the share follows.
        setCounters(3, 20480);
        // 20480 of 40960 bytes is 50 %. At the new pace far less than 35 s would be left, so an
        // unchanged time shows that the estimate is held back while the share is not.
        now += 500;
        QTRY_COMPARE(model_->detailLine(),
                     QStringLiteral("20,0 КиБ из 40,0 КиБ · 50 % · осталось около 35 с"));
        // Everything read while the job still writes the ZIP's end: not 100 % yet, and no time.
        setCounters(10, 40960);
        now += 1000;
        QTRY_COMPARE(model_->detailLine(),
                     QStringLiteral("40,0 КиБ из 40,0 КиБ · 99 % · дописываем ZIP"));
        QCOMPARE(model_->percent(), 99);
        QCOMPARE(model_->core()->percent(), 99);

        // Cancelling tells the counts, as an archive that declares nothing does.
        driver_->controller.cancel();
        // Compared without waiting: cancel() must change the text at once, though the held job
        // ends later. The share gives way to counts, and percent goes to -1.
        QCOMPARE(model_->detailLine(), QStringLiteral("40,0 КиБ обработано · записей: 10"));
        QCOMPARE(model_->percent(), -1);
        QCOMPARE(model_->core()->percent(), -1);
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        // The totals live in the loaded library and would outlast this driver, giving later
        // conversions with the fake core a share they do not expect.
        setTotals(0, 0);
    }

    // The step asks in place: the status says a password is wanted, the core has nothing to
    // do without one (its hint says why), Escape and another archive remain; Enter asks the
    // field for what it holds and converts nothing itself. The switch's sentence follows it.
    void thePasswordStep_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("detail");
        // The rows differ in what the RAR hides: in the first the names are readable and the
        // detail is the usual privacy line, in the second the headers are encrypted too, so
        // question and detail both speak of hidden names.
        QTest::newRow("data") << "locked.rar"
                              << "Архив защищён паролем. Укажите пароль, чтобы сконвертировать его."
                              << "Содержимое остаётся на устройстве. Исходный RAR не изменяется.";
        QTest::newRow("names") << "hidden.rar"
                               << "Даже имена файлов в этом архиве скрыты паролем. Укажите пароль, "
                                  "чтобы сконвертировать его."
                               << "Имена и размеры файлов скрыты паролем: пока видны только имя и "
                                  "размер архива.";
    }

    void thePasswordStep() {
        QFETCH(QString, archive);
        QFETCH(QString, question);
        QFETCH(QString, detail);
        QVERIFY(driver_->reach(Phase::awaitingPassword, protectedArchive(archive)));
        QVERIFY(model_->askingPassword());
        QCOMPARE(model_->passwordQuestion(), question);
        QVERIFY(model_->passwordRefusal().isEmpty());
        QCOMPARE(model_->mainLine(),
                 QStringLiteral("Архив под паролем. Введите его, чтобы продолжить."));
        QCOMPARE(model_->detailLine(), detail);
        QVERIFY(!model_->hasError() && !model_->complete());
        QCOMPARE((QStringList{model_->core()->label(), model_->core()->hint()}),
                 (QStringList{"Преобразовать", "Сначала введите пароль"}));
        QVERIFY(!model_->core()->enabled() && !model_->core()->busy());
        QVERIFY(model_->source()->enabled());
        QCOMPARE(model_->output()->caption(), QStringLiteral("НОВАЯ ФОРМА"));
        QVERIFY(model_->output()->protection().isEmpty());
        QVERIFY(model_->canChoose() && model_->canCancel() && !model_->canSave());
        QVERIFY(!model_->cancelVisible());  // the step has its own
        QVERIFY(model_->protectionNote().isEmpty());
        // One UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair four for its
        // two units, so a third of a limit counted in bytes is a length that fits whatever the
        // characters are.
        QCOMPARE(model_->passwordMaxLength(), BRENMOOR_MAX_PASSWORD / 3);

        // Protection is on when the step opens, so a ZIP without a password takes a deliberate
        // switch.
        QVERIFY(model_->protectZip());
        QCOMPARE(model_->protectionHint(),
                 QStringLiteral("AES-256: такой ZIP откроют 7-Zip, WinRAR и файловые менеджеры на "
                                "libarchive, а некоторые встроенные распаковщики, как в Проводнике "
                                "Windows, — нет."));
        // Made before the switch is turned, to check that the hint announces its new text exactly
        // once.
        QSignalSpy hint(model_.get(), &ConverterScreenModel::protectionHintChanged);
        model_->setProtectZip(false);
        QCOMPARE(hint.count(), 1);
        QCOMPARE(model_->protectionHint(),
                 QStringLiteral("ZIP будет без пароля: его содержимое сможет открыть любой, у кого "
                                "будет файл."));

        QSignalSpy wanted(model_.get(), &ConverterScreenModel::passwordWanted);
        // Enter emits the request and leaves the phase alone, because the model does not hold the
        // password; the field answers through submitPassword.
        model_->primaryAction();
        QCOMPARE(wanted.count(), 1);
        QCOMPARE(driver_->controller.phase(), Phase::awaitingPassword);
        model_->submitPassword(nullptr);  // no field: nothing to convert with
        QCOMPARE(driver_->controller.phase(), Phase::awaitingPassword);

        // The desktop notice has to ask the same question as the screen, so its body is compared
        // with this row's text.
        const brenmoor::presentation::WorkNotice notice = brenmoor::presentation::workNotice(
            ConversionController::WorkEnd::passwordAsked, driver_->controller);
        QCOMPARE(notice.summary, QStringLiteral("Нужен пароль"));
        QCOMPARE(notice.body, question);
        // Cancelling the step gives up the password, not the archive: the phase goes back to
        // ready, not to idle.
        model_->cancel();
        QCOMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(!model_->askingPassword());
    }

    // The converted ZIP says what protects it, on the result card and in the note, which offers
    // to convert again the other way and, until it is saved, says what the ZIP shows that the
    // RAR hid.
    void theZipsProtection_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("protect");
        QTest::addColumn<QStringList>("said");  // card, note, offer
        QTest::addColumn<bool>("namesShown");
        const QStringList aes{"С паролем · AES-256",
                              "ZIP защищён тем же паролем, что и архив RAR (AES-256).",
                              "Преобразовать заново без пароля"};
        const QStringList plain{
            "Без пароля", "ZIP без пароля: его содержимое сможет открыть любой, у кого есть файл.",
            "Преобразовать заново с паролем"};
        // The four rows combine both archives with both positions of the switch. The note about
        // names depends on the archive alone, since a protected ZIP shows its names as well.
        QTest::newRow("protected") << "locked.rar" << true << aes << false;
        QTest::newRow("plain") << "locked.rar" << false << plain << false;
        QTest::newRow("protected, names hidden") << "hidden.rar" << true << aes << true;
        QTest::newRow("plain, names hidden") << "hidden.rar" << false << plain << true;
    }

    void theZipsProtection() {
        QFETCH(QString, archive);
        QFETCH(bool, protect);
        QFETCH(QStringList, said);
        QFETCH(bool, namesShown);
        QVERIFY(driver_->reach(Phase::awaitingPassword, protectedArchive(archive)));
        model_->setProtectZip(protect);
        // Goes straight to the controller, without a field, with the password writeProtected used.
        // The text must match there and here, or the conversion would not reach readyToSave.
        driver_->controller.convertWithPassword(
            brenmoor::archive_core::PasswordText(QString::fromUtf8("ключ")));
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QCOMPARE((QStringList{model_->output()->protection(), model_->protectionNote(),
                              model_->reconvertLabel()}),
                 said);
        QCOMPARE(model_->output()->locked(), protect);
        QCOMPARE(model_->zipProtected(), protect);
        const QString names = QStringLiteral(
            "Имена и размеры файлов, которые RAR скрывал, в ZIP будут видны: ZIP не умеет их "
            "скрывать.");
        QCOMPARE(model_->namesNote(), namesShown ? names : QString());
        QVERIFY(model_->canChangeProtection());

        model_->save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        QCOMPARE(model_->output()->protection(), said[0]);
        QCOMPARE(model_->protectionNote(), said[1]);
        QVERIFY(model_->namesNote().isEmpty());  // saved: said before, when it mattered

        // Leads from the saved ZIP back to the password step with the switch already turned the
        // other way. The texts about the old ZIP's protection go at once, as the card no longer
        // stands for a result.
        model_->changeProtection();
        QVERIFY(model_->askingPassword());
        QCOMPARE(model_->protectZip(), !protect);
        QVERIFY(model_->protectionNote().isEmpty() && model_->output()->protection().isEmpty());
    }

    // An archive without a password has no protection to tell.
    void noProtectionToTellWithoutAPassword() {
        QVERIFY(driver_->reach(Phase::readyToSave, photos()));
        QVERIFY(model_->output()->protection().isEmpty());
        QVERIFY(model_->protectionNote().isEmpty() && model_->namesNote().isEmpty());
        QVERIFY(!model_->canChangeProtection());
    }

  private:
    // Every notify signal of the model and its station states, counted by property name
    // ("detailLine", "source.title").
    class Notifications {
      public:
        // The model's own properties get no prefix. The three states are watched as objects of
        // their own, since the model's meta-object does not list their properties.
        explicit Notifications(ConverterScreenModel& model) {
            watch(&model, QString());
            watch(model.source(), QStringLiteral("source."));
            watch(model.output(), QStringLiteral("output."));
            watch(model.core(), QStringLiteral("core."));
        }
        // The properties that said they changed, each once.
        QStringList names() const {
            // The names come in the order they were watched: the model, then source, output and
            // core. Counts run from construction, so a later call includes what an earlier one
            // returned.
            QStringList changed;
            for (const auto& [name, spy] : spies_) {
                if (spy->count() > 0) changed << name;
            }
            return changed;
        }

      private:
        void watch(QObject* object, const QString& prefix) {
            const QMetaObject* meta = object->metaObject();
            // Starting at propertyOffset leaves out inherited properties such as QObject's
            // objectName. Properties without a notify signal are skipped, because there is nothing
            // for a spy to connect to.
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                if (!property.hasNotifySignal()) continue;
                spies_.emplace_back(prefix + QLatin1String(property.name()),
                                    std::make_unique<QSignalSpy>(object, property.notifySignal()));
            }
        }
        // QSignalSpy is a QObject and can be neither copied nor moved, so the growing vector holds
        // pointers. The vector owns the spies, and they stop listening when it goes.
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
    };

    // Protected as RAR protects: the data, and in the second the names too.
    void writeProtected() {
        fixtures::RarArchive archive =
            fixtures::with_password({fixtures::secret_file("a.txt", "alpha")}, "ключ", 12);
        fixtures::write_file(dir_.filePath(QStringLiteral("locked.rar")).toStdString(),
                             fixtures::write_rar5(archive));
        // The same archive is written a second time with this flag alone changed, so differences
        // between the two in the tests come from the encrypted headers and not from the content.
        archive.encrypted_headers = true;
        fixtures::write_file(dir_.filePath(QStringLiteral("hidden.rar")).toStdString(),
                             fixtures::write_rar5(archive));
    }

    // The size of 100 is a fixed value, not measured from the file; the tests that use these
    // archives do not compare it.
    brenmoor::domain::SelectedArchive protectedArchive(const QString& name) const {
        return {dir_.filePath(name), name, 100};
    }
    // The display name differs from the file's in letter case and the size is not the real one, so
    // the checks can tell whether a text came from this selection or from the disk.
    brenmoor::domain::SelectedArchive photos() const {
        return {dir_.filePath(QStringLiteral("photos.rar")), QStringLiteral("Photos.RAR"), 1536};
    }

    // Declared first and so destroyed last, after the model and the driver that work in it. One
    // folder serves the whole run, so files a test saves stay there for the next.
    QTemporaryDir dir_;
    std::unique_ptr<WorkflowDriver> driver_;
    std::unique_ptr<ConverterScreenModel> model_;
};

// Runs on a QCoreApplication: there is an event loop for the QTRY macros and queued work, but no
// display is needed.
QTEST_GUILESS_MAIN(ConverterScreenModelTest)
#include "converter_screen_model_test.moc"
