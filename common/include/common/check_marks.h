// The marks inside checked boxes, radio buttons and undecided boxes.
//
// GTK's default theme (Adwaita) draws them from small SVG pictures that it
// recolours and renders through librsvg afresh for every style they appear
// in; a window with many boxes spends most of its start in that. The theme
// ships the same marks already rendered as PNG pictures (its own fallback),
// which recolour without an SVG renderer and look the same.
#pragma once

// Makes the theme's rendered PNG marks the first choice while the GTK theme
// is Adwaita (as set, or as forced by GTK_THEME; a later change of the
// setting is followed); with another theme, with another toolkit, or when
// the pictures are missing, nothing changes. Call before the first window
// with such controls is built; later calls do nothing.
void prefer_rendered_check_marks();
