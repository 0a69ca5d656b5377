// One button of a main window's preset strip.
#pragma once

class wxToggleButton;

struct T_PRESET_BTN {
    int index;                // preset number 0 (DEFAULT) to 9
    wxToggleButton* button;   // not owned
};
