// The status group and the level meter's caption: charge of both power
// sources, free memory and the recording time it leaves, the input in use and
// the fitted microphone head, all read from the device's status files.
#include "DORVAX_PellittFrm.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <climits>
#include <initializer_list>

#include "LevelMeterPanel.h"
#include "PowerMeter.h"
#include "common/accessible_name.h"
#include "capsule_table.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/whole_number.h"
#include "settings/settings_rules.h"
#include "status_rules.h"

namespace {

// A status file's reply comes within milliseconds or not at all: the reads
// of the poll cycle wait two receive attempts (0.4 s of silence), not the
// ten of a settings transfer, so that a device that has stopped answering
// holds the window a fraction as long before the quick probes find it gone.
// A figure that was not read stays as it was until the next cycle.
enum { STATUS_READ_ATTEMPTS = 2 };

// A charge in percent from its file's text: a whole number, nothing else.
bool percent_of(const char* text, int* percent)
{
    long long value = 0;
    if (!parse_whole_number(text, WHOLE_NUMBER_STRICT, INT_MIN, INT_MAX, &value)) return false;
    *percent = static_cast<int>(value);
    return true;
}

wxString unknown_figure()
{
    return wxString::FromUTF8(UNKNOWN_FIGURE);
}

// Greys or ungreys the figures of a group.
void show_known(std::initializer_list<wxWindow*> figures, bool known)
{
    for (wxWindow* w : figures) w->Enable(known);
}

}   // namespace

void DORVAX_PellittFrm::ShowStatusNotCurrent()
{
    for (PowerMeter* meter : {AccuPower, BatteryPower}) meter->setValue(-100);   // no bars
    for (wxStaticText* figure : {AccuPowerLabel, BatteryPowerLabel, MemoryMeterLabel, MemoryFreeText,
                                 RecordTimeLeft, MicTypeLabel, TimeText, DateText})
        SetText(figure, unknown_figure());
    show_known({AccuPowerLabel, BatteryPowerLabel, MemoryMeterLabel, MemoryFreeText, RecordTimeLeft,
                RecordTimeLabel, MicTypeLabel, TimeText, DateText},
               false);
}

void DORVAX_PellittFrm::ShowNotCurrent()
{
    ShowSettingsNotCurrent();
    ShowStatusNotCurrent();
}

void DORVAX_PellittFrm::UpdatePowerBars()
{
    struct gauge {
        const char* file;
        PowerMeter* meter;
        wxStaticText* label;
    } gauges[] = {
        {DEVICE_POWER_ACCU_FILE, AccuPower, AccuPowerLabel},
        {DEVICE_POWER_BATT_FILE, BatteryPower, BatteryPowerLabel},
    };
    for (const gauge& g : gauges) {
        char text[RECORD_PAYLOAD_SIZE];
        int percent = 0;
        if (!ReadDeviceText(g.file, text, sizeof text, STATUS_READ_ATTEMPTS) || !percent_of(text, &percent)) continue;
        g.meter->setValue(percent);
        // A device without an internal battery has no charge to show for it.
        if (g.meter == AccuPower && !AccuBitmap->IsShown()) continue;
        SetText(g.label, wxString::Format(wxT("%d%%"), percent));
        g.label->Enable();
    }
}

void DORVAX_PellittFrm::OutdateMemoryControls()
{
    memory_known = false;
    UpdateRecordTime();
    // Unknown until read, not "0%".
    SetText(MemoryFreeText, unknown_figure());
    SetText(MemoryMeterLabel, unknown_figure());
    for (wxWindow* w : {static_cast<wxWindow*>(MemoryFreeText), static_cast<wxWindow*>(MemoryMeterLabel),
                        static_cast<wxWindow*>(RecordTimeLeft), static_cast<wxWindow*>(RecordTimeLabel)})
        w->Disable();
    free_bytes = 0;
    RunScript(DEVICE_SCRIPT_SET_MEM_INFO);
}

void DORVAX_PellittFrm::UpdateMemoryBar()
{
    if (memory_known) return;
    // Until both files have been read (and the size is not 0), the display
    // stays as it is and the next cycle tries again.
    char size_text[RECORD_PAYLOAD_SIZE];
    char free_text[RECORD_PAYLOAD_SIZE];
    long long size_mb = 0;
    if (!ReadDeviceText(DEVICE_MEM_INFO_SIZE_FILE, size_text, sizeof size_text, STATUS_READ_ATTEMPTS) ||
        !memory_megabytes(size_text, &size_mb))
        return;
    memory_figures figures;
    if (!ReadDeviceText(DEVICE_MEM_INFO_FREE_FILE, free_text, sizeof free_text, STATUS_READ_ATTEMPTS) ||
        !memory_figures_from(size_text, free_text, &figures))
        return;
    free_bytes = figures.free_bytes;
    SetText(MemoryFreeText, wxString::FromUTF8(figures.text));
    SetText(MemoryMeterLabel, wxString::FromUTF8(figures.percent));
    UpdateMemoryControls();
}

void DORVAX_PellittFrm::UpdateMemoryControls()
{
    memory_known = true;
    UpdateRecordTime();
    for (wxWindow* w : {static_cast<wxWindow*>(MemoryFreeText), static_cast<wxWindow*>(MemoryMeterLabel),
                        static_cast<wxWindow*>(RecordTimeLeft), static_cast<wxWindow*>(RecordTimeLabel)})
        w->Enable();
}

void DORVAX_PellittFrm::UpdateRecordTime()
{
    record_time_inputs in;
    in.sample_rate = current_settings[::rec_sample_rate][active_preset];
    in.stereo = current_settings[rec_file_stereo][active_preset];
    in.mp2 = rec_format_chooser->GetStringSelection() == wxString::FromAscii(RECORD_FORMAT_MP2);
    in.bitrate = current_settings[rec_bitrate][active_preset];
    in.free_bytes = free_bytes;
    std::string text;
    // A rate or bitrate of 0 has no recording time: the display stays.
    if (!record_time_left(in, &sample_rate_hz, &text)) return;
    // Without the memory figures there is no time to tell.
    SetText(RecordTimeLeft, memory_known ? wxString::FromUTF8(text) : unknown_figure());
}

void DORVAX_PellittFrm::UpdateInputDetection()
{
    char text[RECORD_PAYLOAD_SIZE];
    if (!ReadDeviceText(DEVICE_DSP_SOURCE_FILE, text, sizeof text, STATUS_READ_ATTEMPTS)) return;
    const input_source_change change = input_source_rule(text, mic_head_present);
    if (!change.changed) return;
    SetText(MicLineLabel, wxString::FromUTF8(change.caption));
    set_accessible_name(LevelMeter, MicLineLabel->GetLabel());
    input_live = change.input_live;
}

void DORVAX_PellittFrm::UpdateCapsulePic()
{
    // Every head picture is hidden unless the head read now shows one; the
    // one that stays is left shown rather than hidden and shown again.
    if (!connected) {
        ShowHeadPicture(nullptr);
        NoMicText->Hide();
        // No device: no head known, rather than "none" fitted.
        SetText(MicTypeLabel, unknown_figure());
        MicTypeLabel->Disable();
        return;
    }
    char text[RECORD_PAYLOAD_SIZE];
    capsule_lookup head;
    if (!ReadDeviceText(DORVAX_CURRENT_MIC, text, sizeof text, STATUS_READ_ATTEMPTS) || !find_capsule(text, &head)) {
        ShowHeadPicture(nullptr);
        return;
    }
    OverlayBitmap* picture = nullptr;
    MicTypeLabel->Enable();

    OverlayBitmap* const pattern_pictures[] = {NiereBitmap, SuperniereBitmap, nullptr, KugelBitmap};
    if (head.picture != CAPSULE_NO_PICTURE) {
        picture = pattern_pictures[head.picture];
        SetText(MicTypeLabel, wxString::FromUTF8(head.name));
        mic_head_present = true;
        NoMicText->Hide();
    } else if (hw_type == HW_TYPE_ONE) {
        picture = MuteHeadBitmap;
        SetText(MicTypeLabel, wxT("INVALID"));
        mic_head_present = false;
        NoMicText->Hide();
    } else {
        SetText(MicTypeLabel, wxT("none"));
        mic_head_present = false;
        SetText(NoMicText, wxT("No Mic Head"));
        if (!NoMicText->IsShown()) {
            NoMicText->Show();
            PlaceOverlays();
        }
    }
    ShowHeadPicture(picture);
}

void DORVAX_PellittFrm::ShowHeadPicture(OverlayBitmap* picture)
{
    for (OverlayBitmap* head : {NiereBitmap, SuperniereBitmap, KugelBitmap, MuteHeadBitmap})
        if (head != picture) head->Hide();
    if (picture) picture->Show();
}

void DORVAX_PellittFrm::UpdateType(int type)
{
    hw_type = type;
    NoBatteryBitmap->Show((type & HW_TYPE_ONE) == type);
    AccuBitmap->Show((type & (HW_TYPE_NO_DEVICE | HW_TYPE_STANDARD)) == type);
    AccuPower->actualize();
    // The crossed-out battery has no charge above it.
    if (!AccuBitmap->IsShown()) {
        SetText(AccuPowerLabel, unknown_figure());
        AccuPowerLabel->Disable();
    }
    pm_prefered_power_source->Show((type & (HW_TYPE_NO_DEVICE | HW_TYPE_STANDARD)) == type);
    pm_prefered_power_source_second->Show((type & HW_TYPE_ONE) == type);
    // The two choices share their place.
    PresetPanel->Layout();
}
