// What the Qt side tells assistive technology beyond the widgets' own accessible texts: that
// the program speaks German, and, with Qt before 6.5, the AT-SPI events that Qt sends wrongly.
#pragma once

// Called once the application exists and before any widget is created.
void setUpAccessibility();
