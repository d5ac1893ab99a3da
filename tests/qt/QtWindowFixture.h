// The main window on the Qt side, for what only Qt shows: the shared fixture (side/
// WindowFixture.h) with the window's widgets at hand, as Qt lays them out.
#pragma once

#include "platform/qt/QtNative.h"
#include "side/WindowFixture.h"

#include <QApplication>
#include <QTest>

class QtWindowFixture : public WindowFixture {
protected:
    QWidget *window() const { return nativeWidget(*form); }
    QSize clientSize() const { return {form->ClientWidth(), form->ClientHeight()}; }
    static QRect shownAt(const TControl &control) { return nativeWidget(control)->geometry(); }
};
