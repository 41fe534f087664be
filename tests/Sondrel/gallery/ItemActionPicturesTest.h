#pragma once

#include <QObject>

// Draws the item actions' windows, light and dark, to build/screens/<name>-<light|dark>.png: the
// preview of a picture, of a text and of anything else, and the question before opening a cloud item.
class ItemActionPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void preview_data();
    void preview();
    void cloudConsent_data();
    void cloudConsent();
};
