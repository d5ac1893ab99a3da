// The Qt side's widgets behind the platform layer's forms and controls, for the rest of the
// Qt side and for tests that drive them as a user would (QTest clicks, grabs).
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <QWidget>

QWidget *nativeWidget(const TForm &form);
QWidget *nativeWidget(const TControl &control);
