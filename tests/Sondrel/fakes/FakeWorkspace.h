#pragma once

#include <optional>
#include <vector>

#include "Sondrel/shell/system/WorkspaceOpening.h"

namespace Sondrel::Testing {

// Records what was asked of the file manager and answers as told.
class FakeWorkspace : public WorkspaceOpening {
public:
    bool open(const QUrl& url) override {
        opened.push_back(url);
        return opens;
    }
    void revealInFinder(const QList<QUrl>& urls, Shown shown) override {
        reveals.push_back(urls);
        if (holdReveals) heldReveals.push_back(std::move(shown));
        else if (shown) shown(revealAnswers);
    }
    std::optional<QUrl> applicationURL(const QString& identifier) override {
        asked.push_back(identifier);
        return terminal;
    }
    bool openWithApplication(const QList<QUrl>& urls, const QUrl& application) override {
        launches.push_back({urls, application});
        return launchStarts;
    }

    bool opens = true;
    bool revealAnswers = true;
    // Keeps each reveal's answer for the test to give, as a file manager answers later.
    bool holdReveals = false;
    std::vector<Shown> heldReveals;
    std::optional<QUrl> terminal = QUrl::fromLocalFile("/usr/bin/xterm");
    bool launchStarts = true;

    std::vector<QUrl> opened;
    std::vector<QList<QUrl>> reveals;
    std::vector<QString> asked;
    struct Launch {
        QList<QUrl> urls;
        QUrl application;
    };
    std::vector<Launch> launches;
};

} // namespace Sondrel::Testing
