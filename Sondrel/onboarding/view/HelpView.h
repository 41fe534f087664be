#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "Sondrel/model/AppCommand.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/onboarding/view/HelpContent.h"

class QGridLayout;
class QVBoxLayout;

namespace Sondrel {

// The help window's content: the topics, then "Keyboard" over a grid of the commands' shortcuts. It is
// made afresh whenever the language or the appearance changes. GUI thread.
class HelpView : public QWidget {
    Q_OBJECT

public:
    // Where the texts and the keyboard list come from.
    struct Source {
        PlatformWording wording = PlatformWording::linux();
        // The registered commands, read each time the view is made.
        std::function<std::vector<AppCommand>()> commands;
        KeyStyle style = KeyStyle::native;

        // The program's: the desktop's words and keys, the shared registry.
        static Source app();
    };

    static constexpr int columnWidth = 560;
    static constexpr int inset = 24;

    explicit HelpView(Source source = Source::app(), QWidget* parent = nullptr);

    // The keyboard grid: one row per shortcut, keys then title.
    QGridLayout* keyboardGrid() const { return keys_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    Source source_;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QGridLayout* keys_ = nullptr;
};

} // namespace Sondrel
