#include "Sondrel/shell/PlainTextNamesTest.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QtTest>

#include "Sondrel/commands/ProblemReportAlerts.h"
#include "Sondrel/model/ExclusionQuestion.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/onboarding/view/PhotosAlert.h"
#include "Sondrel/onboarding/view/SettingsDialogs.h"
#include "Sondrel/shell/style/PlainLabel.h"

using namespace Sondrel;

namespace {

const char* const names[] = {"<h1>tmp.log", "<a href=\"https://example.com/\">click</a>", "old <b>build</b>",
                             "<img src=\"x.png\">", "caf&eacute; &lt;x&gt;"};

} // namespace

void PlainTextNamesTest::alertsShowNamesAsWritten_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : names) QTest::newRow(name) << QString::fromUtf8(name);
}

// Each alert that shows a name or a path shows it as written, in every label.
void PlainTextNamesTest::alertsShowNamesAsWritten() {
    QFETCH(QString, name);
    struct Alert {
        const char* what;
        std::unique_ptr<QMessageBox> box;
    };
    std::vector<Alert> alerts;
    alerts.push_back({"exclusion question", ExclusionQuestion::make("/home/me/" + name.toStdString(), nullptr)});
    alerts.push_back({"problem report's file", ProblemReportAlerts::composeAlert(PlatformWording::linux(), name + ".zip")});
    alerts.push_back({"Photos question", std::unique_ptr<QMessageBox>(PhotosAlert::make(nullptr, name))});
    alerts.push_back({"Photos question in Settings", SettingsDialogs::photosAlert(name)});
    for (Alert& alert : alerts) {
        alert.box->setAttribute(Qt::WA_DeleteOnClose, false);
        alert.box->show();
        QApplication::processEvents();
        bool shown = false;
        for (const QLabel* label : alert.box->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            QVERIFY2(label->textFormat() == Qt::PlainText, alert.what);
            shown = shown || label->text().contains(name);
        }
        QVERIFY2(shown, alert.what);
        alert.box->hide();
    }
}

// A tooltip has no text format: a name that looks like markup is escaped, any other left as it is.
void PlainTextNamesTest::tipsShowNamesAsWritten() {
    for (const char* name : names) {
        const QString text = QString::fromUtf8(name);
        const QString tip = plainTipText(text);
        // What a tooltip shows: rich text when it looks like it, else the text itself.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
        else shown.setPlainText(tip);
        QCOMPARE(shown.toPlainText(), text);
    }
    QCOMPARE(plainTipText(QStringLiteral("/home/me/Projects")), QStringLiteral("/home/me/Projects"));
    QCOMPARE(plainTipText(QString()), QString());
}
