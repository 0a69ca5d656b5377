// The shared fonts of both programs. Each is created on first request and
// kept until the program ends; callers never free them.
#pragma once

class wxFont;

class FontProvider {
public:
    // The platform's default control font.
    static wxFont* smallFont();
    // Its bold form.
    static wxFont* smallBoldFont();
    // "Tahoma" 16 pt, Swiss family, normal style and weight.
    static wxFont* midFont();
    // "Tahoma" 18 pt, otherwise as midFont.
    static wxFont* bigFont();
    // The normal system font, for edit fields and listings.
    static wxFont* normalFont();
};
