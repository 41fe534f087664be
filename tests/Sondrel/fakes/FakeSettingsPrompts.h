#pragma once

#include <functional>

#include <QStringList>

#include "Sondrel/onboarding/SettingsPrompts.h"

namespace Sondrel::Testing {

// Answers the Settings window's questions as told and records them: "photos <explanation>", "clear",
// "folders". `whileAsked` runs while a question is up, to look at the window then.
class FakeSettingsPrompts final : public SettingsPrompts {
public:
    bool confirmPhotos(QWidget*, const QString& explanation) override {
        asked << "photos " + explanation;
        if (whileAsked) whileAsked();
        return photos;
    }
    bool confirmClearSavedScans(QWidget*) override {
        asked << "clear";
        if (whileAsked) whileAsked();
        return clear;
    }
    QList<QUrl> chooseFolders(QWidget*) override {
        asked << "folders";
        return folders;
    }

    bool photos = false;
    bool clear = false;
    QList<QUrl> folders;
    std::function<void()> whileAsked;
    QStringList asked;
};

} // namespace Sondrel::Testing
