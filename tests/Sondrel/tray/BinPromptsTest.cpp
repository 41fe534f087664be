/*
 * Checks the prompts around moving items to the Bin: their texts, the order of their buttons, and
 * the answer each key or click gives. The make functions return an alert that can be inspected
 * without running it, while the blocking calls return a bool and need whenAlertShows called first,
 * because its queued action is what closes them. Further cases check which key events count as a
 * delete command in a text field, that a SampleBin move reports no path, and that names looking
 * like markup reach the labels as plain text.
 */
#include "Sondrel/tray/BinPromptsTest.h"

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLayout>
#include <QProxyStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "Sondrel/tray/BinPlan.h"
#include "Sondrel/tray/BinPrompts.h"
#include "Sondrel/commands/view/DeleteKeyGuard.h"
#include "Sondrel/tray/SampleBin.h"

using namespace Sondrel;

namespace {

// The buttons' texts, sorted; their order on screen is tested on its own.
QStringList buttonTexts(const QMessageBox& alert) {
    QStringList texts;
    for (QAbstractButton* button : alert.buttons()) texts << button->text();
    texts.sort();
    return texts;
}

// Acts on the modal alert once it runs.
void whenAlertShows(std::function<void(QMessageBox&)> act) {
    // The timer fires once an event loop runs, which is the alert's own modal loop. It therefore
    // has to be queued before the blocking call; queued after it, nothing would answer the alert.
    QTimer::singleShot(0, [act] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // QVERIFY returns from this lambda only: with no message box active the failure is
        // recorded and act is skipped, but the calling test goes on.
        QVERIFY(alert);
        act(*alert);
    });
}

// The style of a desktop, as far as the order of dialog buttons goes.
class DesktopButtonOrder : public QProxyStyle {
public:
    // Fusion as the base keeps everything except the button order the same on each platform.
    explicit DesktopButtonOrder(QDialogButtonBox::ButtonLayout layout) : QProxyStyle(QStringLiteral("Fusion")), layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonLayout) return int(layout_);
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    QDialogButtonBox::ButtonLayout layout_;
};

// The buttons' texts from left to right, as the alert's button box lays them out.
QStringList buttonsLeftToRight(QMessageBox& alert) {
    auto* box = alert.findChild<QDialogButtonBox*>();
    // An empty list fails the comparison in the caller, so a missing button box does not go
    // unnoticed.
    if (!box) return {};
    QStringList texts;
    // The layout also holds spacers, whose widget() is null; the cast turns them into null too,
    // and they are skipped.
    for (int i = 0; i < box->layout()->count(); ++i)
        if (auto* button = qobject_cast<QAbstractButton*>(box->layout()->itemAt(i)->widget())) texts << button->text();
    return texts;
}

// Compares the whole label, including a mnemonic ampersand if there were one, and gives nullptr
// when no button matches.
QAbstractButton* buttonNamed(QMessageBox& alert, const QString& text) {
    for (QAbstractButton* button : alert.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

} // namespace

void BinPromptsTest::returnAnswersCancel() {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        whenAlertShows([key](QMessageBox& alert) {
            // Even with the focus on the destructive button, Return does not press it.
            buttonNamed(alert, "Move to Bin")->setFocus();
            QTest::keyClick(&alert, key);
        });
        // Blocks until the queued key closes the alert, so each of the three keys gets a fresh
        // one.
        QVERIFY(!confirmMoveAlert("Move 1 item to the Bin?", "\u2022 a", nullptr));
    }
    const auto alert = makeConfirmMoveAlert("t", "m", nullptr);
    QCOMPARE(buttonTexts(*alert), (QStringList{"Cancel", "Move to Bin"}));
    QCOMPARE(alert->icon(), QMessageBox::Warning);
    // The alert has not been shown, so the default and escape buttons read here are those set
    // while it was made, not ones Qt picks on showing.
    QCOMPARE(alert->defaultButton()->text(), "Cancel");
    QCOMPARE(alert->escapeButton()->text(), "Cancel");
    // A mnemonic in the label would give the button an Alt shortcut, and so a way to confirm by
    // keyboard without focusing it.
    QVERIFY(buttonNamed(*alert, "Move to Bin")->shortcut().isEmpty());
    QCOMPARE(alert->text(), "t");
    QCOMPARE(alert->informativeText(), "m");
}

void BinPromptsTest::onlyMoveToBinConfirms() {
    whenAlertShows([](QMessageBox& alert) { buttonNamed(alert, "Move to Bin")->click(); });
    QVERIFY(confirmMoveAlert("t", "m", nullptr));
    whenAlertShows([](QMessageBox& alert) { buttonNamed(alert, "Cancel")->click(); });
    QVERIFY(!confirmMoveAlert("t", "m", nullptr));
}

void BinPromptsTest::reportWithoutBinPathOffersOnlyOk() {
    // The third argument decides whether the second button exists. The result is true only for
    // "Show in Bin", so OK gives false with or without that button.
    QCOMPARE(buttonTexts(*makeMoveReportAlert("t", "m", false, nullptr)), QStringList{"OK"});
    QCOMPARE(buttonTexts(*makeMoveReportAlert("t", "m", true, nullptr)), (QStringList{"OK", "Show in Bin"}));
    whenAlertShows([](QMessageBox& alert) { buttonNamed(alert, "OK")->click(); });
    QVERIFY(!moveReportAlert("t", "m", false, nullptr));
    whenAlertShows([](QMessageBox& alert) { buttonNamed(alert, "Show in Bin")->click(); });
    QVERIFY(moveReportAlert("t", "m", true, nullptr));
    // With both buttons present, Return has to land on OK and not open the Bin.
    whenAlertShows([](QMessageBox& alert) { QTest::keyClick(&alert, Qt::Key_Return); });
    QVERIFY(!moveReportAlert("t", "m", true, nullptr));
}

void BinPromptsTest::turnOnAlertReadsAsDesigned() {
    const auto alert = makeTurnOnAlert(nullptr);
    QCOMPARE(alert->text(), "Allow moving items to the Bin?");
    // The full wording is compared, so a change to the prompt's text has to be made here as well.
    QCOMPARE(alert->informativeText(),
             QStringLiteral("Velorin only looks at your files unless you turn this on: then it can move items in this "
                            "tray to the Bin after you confirm, and never deletes anything. You can turn it off in "
                            "Settings \u203A General."));
    QCOMPARE(buttonTexts(*alert), (QStringList{"Not Now", "Turn On"}));
    whenAlertShows([](QMessageBox& alert) { buttonNamed(alert, "Turn On")->click(); });
    QVERIFY(turnOnAlert(nullptr));
    whenAlertShows([](QMessageBox& alert) { buttonNamed(alert, "Not Now")->click(); });
    QVERIFY(!turnOnAlert(nullptr));
}

void BinPromptsTest::buttonsKeepTheirOrderOnEveryDesktop() {
    using Make = std::function<std::unique_ptr<QMessageBox>()>;
    // Holds factories rather than alerts, since each of the five layouts needs new ones: 15 alerts
    // in all. Left to themselves, the layouts disagree: Windows puts an accepting button before
    // Cancel, macOS and GNOME after it. One expected list per alert therefore holds only if the
    // alert fixes the order itself.
    const std::vector<std::pair<Make, QStringList>> alerts{
        {[] { return makeTurnOnAlert(nullptr); }, {"Turn On", "Not Now"}},
        {[] { return makeConfirmMoveAlert("t", "m", nullptr); }, {"Move to Bin", "Cancel"}},
        {[] { return makeMoveReportAlert("t", "m", true, nullptr); }, {"Show in Bin", "OK"}},
    };
    for (const QDialogButtonBox::ButtonLayout layout :
         {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout, QDialogButtonBox::KdeLayout,
          QDialogButtonBox::GnomeLayout, QDialogButtonBox::AndroidLayout}) {
        // setStyle does not take ownership, so the style is declared before the alerts and
        // outlives them, even when a failed check returns early.
        DesktopButtonOrder style(layout);
        for (const auto& [make, expected] : alerts) {
            const auto alert = make();
            auto* box = alert->findChild<QDialogButtonBox*>();
            QVERIFY(box);
            // The style change makes the box lay out its buttons again, this time asking the new
            // style for the layout.
            box->setStyle(&style);
            QCOMPARE(buttonsLeftToRight(*alert), expected);
            box->setStyle(nullptr);
        }
    }
}

// Calls the check directly with hand-made events, so no widget has to be shown or really hold the
// focus.
void BinPromptsTest::deleteInTextFieldTable() {
    QLineEdit line;
    QTextEdit text;
    QPlainTextEdit plain;
    QComboBox editable;
    editable.setEditable(true);
    QComboBox fixed;
    QDoubleSpinBox spin;
    QTableView table;
    // One row of the table; what is printed when the row fails.
    struct Case {
        const char* what;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        const QWidget* focus;
        bool expected;
    };
    // The keypad modifier is let through while Shift and Ctrl are not. The two combo boxes share a
    // class and differ only in being editable, so the widget's type alone cannot decide the
    // answer.
    const Case cases[] = {
        {"Delete in a line edit", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &line, true},
        {"keypad Delete", QEvent::KeyPress, Qt::Key_Delete, Qt::KeypadModifier, &line, true},
        {"text edit", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &text, true},
        {"plain text edit", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &plain, true},
        {"editable combo box", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &editable, true},
        {"spin box", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &spin, true},
        {"Shift+Delete", QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier, &line, false},
        {"Ctrl+Delete", QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier, &line, false},
        {"a table has the focus", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &table, false},
        {"a fixed combo box", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, &fixed, false},
        {"no focus", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, nullptr, false},
        {"Backspace", QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, &line, false},
        {"a release", QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, &line, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.key, c.modifiers);
        QVERIFY2(isCommandDeleteInTextField(&event, c.focus) == c.expected, c.what);
    }
    // A null event is valid input and answers false.
    QVERIFY(!isCommandDeleteInTextField(nullptr, &line));
}

void BinPromptsTest::sampleBinMovesNothing() {
    SampleBin bin;
    const auto moved = bin.moveToBin({"/nonexistent/a", {}, Tarnwick::EntryKind::file});
    // The outer value says the move succeeded, the inner path stays empty: success without a place
    // in the Bin to show.
    QVERIFY(moved.has_value());
    QVERIFY(!moved->path.has_value());
}

void BinPromptsTest::namesShowAsWrittenTable_data() {
    // Qt Test calls namesShowAsWrittenTable once for each row added here.
    QTest::addColumn<QString>("name");
    QTest::newRow("a heading") << QStringLiteral("<h1>tmp.log");
    QTest::newRow("a link") << QStringLiteral("<a href=\"https://example.com/\">click</a>.txt");
    QTest::newRow("bold after text") << QStringLiteral("old <b>build</b>");
    QTest::newRow("an image") << QStringLiteral("<img src=\"/etc/passwd\">");
    // Contains no tag at all; read as rich text it would show as café <x>.
    QTest::newRow("an entity") << QStringLiteral("caf&eacute; &lt;x&gt;");
    QTest::newRow("a table") << QStringLiteral("<table><tr><td>x</td></tr></table>");
}

// Every label of the three prompts shows a name as written: Qt 6.4 leaves the informative text
// reading markup unless each label is told otherwise.
void BinPromptsTest::namesShowAsWrittenTable() {
    QFETCH(QString, name);
    const std::string bytes = name.toStdString();
    BinPlan plan;
    // The same name goes into the names, the little-freed list and two left-out entries with
    // different reasons, so that the message has several places to carry it.
    plan.names = {bytes};
    plan.mayFreeLittle = {bytes};
    plan.leftOut = {{bytes, BinSkip::Reason::gone, {}}, {bytes, BinSkip::Reason::protectedFolder, {}}};
    const BinPromptText confirmation = plan.confirmationText(false);
    const BinPromptText report = moveReportText({{"/x/" + bytes, bytes, std::nullopt, true}}, 0,
                                                {BinSkip::failedWith(bytes, QStringLiteral("<b>failed</b>"))}, 10, false, false);
    struct Alert {
        const char* what;
        std::unique_ptr<QMessageBox> box;
    };
    std::vector<Alert> alerts;
    alerts.push_back({"confirmation", makeConfirmMoveAlert(name, confirmation.message, nullptr)});
    alerts.push_back({"report", makeMoveReportAlert(name, report.message, true, nullptr)});
    alerts.push_back({"turn-on question", makeTurnOnAlert(nullptr)});
    for (Alert& alert : alerts) {
        // show() does not block as the modal calls do, so the labels can be read here once the
        // pending events are handled.
        alert.box->show();
        QApplication::processEvents();
        int withText = 0;
        for (const QLabel* label : alert.box->findChildren<QLabel*>()) {
            // Labels without text, such as one that holds only the icon, have no format worth
            // checking.
            if (label->text().isEmpty()) continue;
            ++withText;
            QVERIFY2(label->textFormat() == Qt::PlainText, alert.what);
        }
        // Exactly the text and the informative text are expected. The count also keeps the loop
        // from passing when it finds no label with text.
        QVERIFY2(withText == 2, alert.what);
        // The turn-on question takes no name. The string_view makes this compare characters
        // instead of pointers.
        if (std::string_view(alert.what) != "turn-on question") {
            QCOMPARE(alert.box->text(), name);
            QVERIFY2(alert.box->informativeText().contains(name), alert.what);
        }
        alert.box->hide();
    }
}
