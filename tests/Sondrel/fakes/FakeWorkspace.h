#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include "Sondrel/shell/WorkspaceOpening.h"

namespace Sondrel::Testing {

// Records what it was asked to open and reveal, as "open <url>" and "reveal <url> …", in order.
class FakeWorkspace final : public WorkspaceOpening {
public:
    bool open(const QUrl& url) override {
        calls << "open " + url.toString(QUrl::FullyEncoded);
        return opens;
    }
    void revealInFinder(const QList<QUrl>& urls) override {
        QString line = "reveal";
        for (const QUrl& url : urls) line += " " + url.toLocalFile();
        calls << line;
    }

    bool opens = true;
    QStringList calls;
};

} // namespace Sondrel::Testing
