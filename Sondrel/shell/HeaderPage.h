#pragma once

#include <QWidget>

#include "Sondrel/shell/kit/ScreenChrome.h"

namespace Sondrel {

// A page made of one view that has no header of its own: the view fills the page, and the window's
// toolbar shows the header the page was given.
class HeaderPage : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    HeaderPage(ScreenHeader header, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QString screenTitle() const override { return header_.title; }
    std::optional<ScreenHeader> screenHeader() const override { return header_; }

private:
    ScreenHeader header_;
    QWidget* content_;
};

} // namespace Sondrel
