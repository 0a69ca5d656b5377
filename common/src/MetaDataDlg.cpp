/*
 * Lets the user view or edit the metadata record of one preset. The stored texts go from
 * current_settings into a BWF_META_DATA, from there into the fields of a dialog, and back the same
 * way; edit_bwf_metadata runs the whole round. The dialog works on its caller's record through
 * data_, so the record has to live while the dialog is in use. The record's editable flag goes in
 * as permission to change the fields and comes out as the order to store them. The record holds
 * device text and the fields hold host text, so values are converted at each crossing.
 */
#include "common/MetaDataDlg.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/FontProvider.h"
#include "common/accessible_name.h"
#include "common/dialog_layout.h"
#include "common/pasted_text.h"
#include "common/read_only_field.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "settings/dorvax_settings.h"

namespace {

wxString host_text(const char* device_text)
{
    std::wstring out;
    convert_device_to_host_string(device_text, out);
    return wxString(out);
}

// Host text into a device-form field of `size` bytes, with "_" for
// characters the device cannot store.
void to_device(const wxString& text, char* out, int size)
{
    convert_host_to_device_string(text.ToStdWstring(), out, true, size);
}

// The description is one line of the record and of a settings file: a line
// break or a tab in it becomes a space.
wxString without_line_breaks(wxString text)
{
    text.Replace(wxT("\t"), wxT(" "));
    // The pair goes before the single characters, so that a "\r\n" becomes one space and not two.
    text.Replace(wxT("\r\n"), wxT(" "));
    text.Replace(wxT("\n"), wxT(" "));
    text.Replace(wxT("\r"), wxT(" "));
    return text;
}

// Copies at most `limit` bytes of `from` to the end of `to` (capacity to_size).
void append_bounded(char* to, size_t to_size, const char* from, size_t limit)
{
    // `to` must already hold a string, if only an empty one. `used` stops at to_size - 1, so the
    // room left cannot wrap below zero. Example: a capacity of 10 holding "abcdef" has room for 3
    // more bytes; of 5 offered, 3 are copied and the terminator lands at index 9.
    size_t used = strnlen(to, to_size - 1);
    size_t n = strnlen(from, limit);
    if (n > to_size - 1 - used) n = to_size - 1 - used;
    memcpy(to + used, from, n);
    to[used + n] = '\0';
}

}   // namespace

wxIMPLEMENT_CLASS(MetaDataDlg, wxDialog);

// Update-UI events come again and again while the program is idle, so DescEditUpdated works as a
// repeated check of the description, not as a handler of single key strokes.
wxBEGIN_EVENT_TABLE(MetaDataDlg, wxDialog) EVT_CLOSE(MetaDataDlg::OnClose)
    EVT_UPDATE_UI(ID_DESCEDIT, MetaDataDlg::DescEditUpdated) EVT_BUTTON(ID_OKBTN, MetaDataDlg::OkBtnClick)
        EVT_BUTTON(ID_CANCELBTN, MetaDataDlg::CancelBtnClick) wxEND_EVENT_TABLE()

            MetaDataDlg::MetaDataDlg(wxWindow* parent, BWF_META_DATA* data, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "MetaDataDlg"), data_(data)
{
    // The controls must exist before anything below fills, hides or focuses them.
    CreateGUIControls();
    centre_when_shown(this);

    // ChangeValue sets a text without sending a text event, unlike SetValue.
    DescEdit->ChangeValue(host_text(data_->description));
    OriginEdit->ChangeValue(host_text(data_->originator));
    OriginRefCCEdit->ChangeValue(host_text(data_->country_code));
    OriginRefOOOEdit->ChangeValue(host_text(data_->organisation_code));
    // The prefix exists in the display only. With a serial number of eight characters the field
    // shows twelve, which is the width it was made for. OkBtnClick does not copy this field back.
    OriginRefSerialEdit->ChangeValue("oVq_" + host_text(data_->serial_number));
    // The starting point for DescEditUpdated, kept in device form: as long as the field still
    // converts to this text, there is nothing to correct.
    snprintf(last_description_, sizeof last_description_, "%.256s", data_->description);

    // While editing, the Enter key's default button is Cancel, not Ok. For viewing, Cancel goes
    // and Ok only closes, since OkBtnClick copies nothing unless editable is set.
    if (data_->editable) {
        CancelBtn->SetDefault();
        CancelBtn->SetFocus();
    } else {
        for (wxTextCtrl* field : {DescEdit, OriginEdit, OriginRefCCEdit, OriginRefOOOEdit}) show_read_only(field);
        CancelBtn->Hide();
        OkBtn->SetDefault();
        OkBtn->SetFocus();
        // Sizers pass over hidden windows, but only at the next layout, so the button row is
        // arranged again after Cancel is hidden.
        Layout();
    }
    last_insertion_ = DescEdit->GetInsertionPoint();
}

void MetaDataDlg::CreateGUIControls()
{
    // The design places everything on an inner panel at (10, 10): the
    // description, the originator, the five parts of the originator reference
    // in a row with their captions below, and the two buttons at the bottom
    // right. Sizers keep that arrangement at the platform's control metrics.
    WxPanel1 = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    WxPanel1->SetFont(*FontProvider::smallFont());
    wxFont* label_font = FontProvider::smallFont();
    wxFont* edit_font = FontProvider::normalFont();

    auto label = [&](int id, const wxString& text, const wxString& name) {
        auto* l = new wxStaticText(WxPanel1, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
        l->SetFont(*label_font);
        return l;
    };
    // A text field at least `design_width` wide and wide enough for `chars`
    // characters of the edit font.
    auto field = [&](int id, int design_width, int chars, long style, const wxString& name) {
        auto* t = new wxTextCtrl(WxPanel1, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                                 wxDefaultValidator, name);
        t->SetFont(*edit_font);
        // "W" stands for a wide letter, so the field has room for `chars` characters of ordinary
        // text. With 0 characters, as for the originator, the design width decides; with 2, as for
        // the country code, the larger of two W's and 33 pixels does.
        const int text_width = t->GetTextExtent(wxString('W', chars)).GetWidth();
        wxSize best = t->GetSizeFromTextSize(text_width);
        best.SetWidth(std::max(best.GetWidth(), design_width));
        t->SetMinSize(best);
        return t;
    };

    DescLabel = label(ID_DESCLABEL, "Description:", "DescLabel");
    DescEdit = new wxTextCtrl(WxPanel1, ID_DESCEDIT, wxEmptyString, wxDefaultPosition, wxSize(369, 142), wxTE_MULTILINE,
                              wxDefaultValidator, "DescEdit");
    DescEdit->SetFont(*edit_font);
    // (GTK has no length limit for multi-line fields: DescEditUpdated keeps
    // the description within 256 characters, and a paste keeps what fits.)
    limit_pastes(DescEdit, 256);
    OriginLabel = label(ID_ORIGINLABEL, "Originator:", "OriginLabel");
    OriginEdit = field(ID_ORIGINEDIT, 369, 0, 0, "OriginEdit");
    OriginEdit->SetMaxLength(32);
    // Both limits are needed and must stay equal to each other: SetMaxLength holds for typing,
    // limit_pastes for pasted text.
    limit_pastes(OriginEdit, 32);
    OriginRefLabel = label(ID_ORIGINREFLABEL, "Originator Reference (USID):", "OriginRefLabel");

    OriginRefCCEdit = field(ID_ORIGINREFCCEDIT, 33, 2, wxTE_CENTRE, "OriginRefCCEdit");
    OriginRefCCEdit->SetMaxLength(2);
    limit_pastes(OriginRefCCEdit, 2);
    OriginRefOOOEdit = field(ID_ORIGINREFOOOEDIT, 43, 3, wxTE_CENTRE, "OriginRefOOOEdit");
    OriginRefOOOEdit->SetMaxLength(3);
    limit_pastes(OriginRefOOOEdit, 3);
    OriginRefSerialEdit = field(ID_ORIGINREFSERIALEDIT, 103, 12, wxTE_CENTRE | wxTE_READONLY, "OriginRefSerialEdit");
    OriginRefSerialEdit->SetMaxLength(12);
    // A sample value of full length; the constructor replaces it with the serial number of the
    // record.
    OriginRefSerialEdit->ChangeValue("oVq_01234567");
    OriginRefSerialEdit->Enable(false);
    OriginRefTimeEdit = field(ID_ORIGINREFTIMEEDIT, 72, 6, wxTE_CENTRE | wxTE_READONLY, "OriginRefTimeEdit");
    // This text and "[Random]" below are fixed: the dialog has no value for these two parts and
    // stores none.
    OriginRefTimeEdit->ChangeValue("[Time]");
    OriginRefTimeEdit->Enable(false);
    OriginRefRandomEdit = field(ID_ORIGINREFRANDOMEDIT, 91, 8, wxTE_CENTRE | wxTE_READONLY, "OriginRefRandomEdit");
    OriginRefRandomEdit->ChangeValue("[Random]");
    OriginRefRandomEdit->Enable(false);

    WxStaticText1 = label(ID_WXSTATICTEXT1, "CC", "WxStaticText1");
    WxStaticText2 = label(ID_WXSTATICTEXT2, "OOO", "WxStaticText2");
    WxStaticText3 = label(ID_WXSTATICTEXT3, "Serial number", "WxStaticText3");

    ButtonPanel = new wxPanel(WxPanel1, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ButtonPanel");
    ButtonPanel->SetFont(*label_font);
    CancelBtn = new wxButton(ButtonPanel, ID_CANCELBTN, "Cancel", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "CancelBtn");
    CancelBtn->SetFont(*label_font);
    OkBtn = new wxButton(ButtonPanel, ID_OKBTN, "Ok", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "OkBtn");
    OkBtn->SetFont(*label_font);

    // The fields' captions as the names screen readers announce.
    const struct {
        wxWindow* field;
        wxStaticText* caption;
    } named[] = {
        {DescEdit, DescLabel},
        {OriginEdit, OriginLabel},
        {OriginRefCCEdit, WxStaticText1},
        {OriginRefOOOEdit, WxStaticText2},
        {OriginRefSerialEdit, WxStaticText3},
        {OriginRefTimeEdit, OriginRefLabel},
        {OriginRefRandomEdit, OriginRefLabel},
    };
    // The time and random parts have no caption of their own and are announced with the heading of
    // the whole reference.
    for (const auto& n : named) set_accessible_name(n.field, n.caption->GetLabel());

    // Comes last because the sizers take up the controls created above.
    PatchControlsForMAC();
}

// Runs on every platform, whatever its name says: CreateGUIControls calls it without a condition.
void MetaDataDlg::PatchControlsForMAC()
{
    // Layout pass: the toolkit's own sizing in place of fixed coordinates.
    auto* reference = new wxFlexGridSizer(2, 5, 2, 6);
    // The grid is filled row by row, so the order of the calls is the arrangement: first the five
    // fields, then the captions below them.
    reference->Add(OriginRefCCEdit, 0, wxEXPAND);
    reference->Add(OriginRefOOOEdit, 0, wxEXPAND);
    reference->Add(OriginRefSerialEdit, 0, wxEXPAND);
    reference->Add(OriginRefTimeEdit, 0, wxEXPAND);
    reference->Add(OriginRefRandomEdit, 1, wxEXPAND);
    reference->Add(WxStaticText1, 0, wxALIGN_CENTER_HORIZONTAL);
    reference->Add(WxStaticText2, 0, wxALIGN_CENTER_HORIZONTAL);
    reference->Add(WxStaticText3, 0, wxALIGN_CENTER_HORIZONTAL);
    // The two spacers fill the cells below time and random, which have no caption, and complete
    // the second row.
    reference->AddSpacer(0);
    reference->AddSpacer(0);
    // Columns count from 0: the random part, the fifth, takes the width left over.
    reference->AddGrowableCol(4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(CancelBtn, 0, wxRIGHT, 6);
    buttons->Add(OkBtn, 0);
    ButtonPanel->SetSizer(buttons);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(DescLabel, 0, wxBOTTOM, 4);
    // The only row with a proportion, so the description takes all the extra height when the
    // dialog grows.
    column->Add(DescEdit, 1, wxEXPAND | wxBOTTOM, 8);
    column->Add(OriginLabel, 0, wxBOTTOM, 4);
    column->Add(OriginEdit, 0, wxEXPAND | wxBOTTOM, 8);
    column->Add(OriginRefLabel, 0, wxBOTTOM, 4);
    column->Add(reference, 0, wxEXPAND | wxBOTTOM, 12);
    column->Add(ButtonPanel, 0, wxEXPAND);

    frame_dialog_content(this, WxPanel1, column, 12);
    // Never smaller than the design's 410 x 400.
    fit_dialog(this, wxSize(410, 400));
}

// EndModal may only be called while the dialog runs modally, hence the test. The dialog is not
// destroyed here; edit_bwf_metadata does that once ShowModal has returned.
void MetaDataDlg::Leave(int code)
{
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

void MetaDataDlg::OnClose(wxCloseEvent&)
{
    // Leaves `editable` as it is.
    Leave(wxID_CANCEL);
}

// Keeps the description to one line of at most 256 characters that the device can store. The field
// is rewritten only when the accepted text differs from the shown one, so after a correction the
// next pass finds nothing to do.
void MetaDataDlg::DescEditUpdated(wxUpdateUIEvent&)
{
    const wxString text = DescEdit->GetValue();
    const wxString one_line = without_line_breaks(text);
    const std::wstring wide = one_line.ToStdWstring();
    // Device form twice: with "_" for what the device cannot store, and
    // without such characters.
    std::string substituted(wide.size() + 1, '\0');
    // Both buffers have room for one byte per character and the terminator.
    std::string dropped(wide.size() + 1, '\0');
    convert_host_to_device_string(wide, &substituted[0], true, static_cast<int>(substituted.size()));
    convert_host_to_device_string(wide, &dropped[0], false, static_cast<int>(dropped.size()));
    // The first two tests catch what the comparison with the last text misses. A character the
    // device lacks, typed between "a" and "b", gives "a_b" and "ab": the dropped form equals the
    // old description, yet the field must be corrected. An underscore the user typed is in both
    // forms and does not count. Likewise a line break typed over a space leaves the converted text
    // unchanged.
    if (one_line != text || strcmp(substituted.c_str(), dropped.c_str()) != 0 ||
        strcmp(dropped.c_str(), last_description_) != 0) {
        strncpy(last_description_, dropped.c_str(), 256);
        // strncpy writes no terminator when the source has 256 bytes or more. Of a text of 300
        // characters the first 256 stay.
        last_description_[256] = '\0';
        const wxString accepted = host_text(last_description_);
        if (accepted != text) {
            // A line break becomes a space where it was typed; a character the
            // device cannot store vanishes and the caret stays where it was.
            const long caret = accepted == one_line ? DescEdit->GetInsertionPoint() : last_insertion_;
            DescEdit->ChangeValue(accepted);
            // The new text can be shorter than the old one, so the caret is held within it.
            DescEdit->SetInsertionPoint(std::min<long>(caret, DescEdit->GetLastPosition()));
        }
    }
    // Noted on every pass, changed or not: it is the caret position from before the next edit,
    // which a rejected character falls back to.
    last_insertion_ = DescEdit->GetInsertionPoint();
}

void MetaDataDlg::OkBtnClick(wxCommandEvent&)
{
    if (data_->editable) {
        // Line breaks are replaced once more because the text may have changed since the last
        // update event. Here a character the device lacks becomes "_", while DescEditUpdated
        // removes it.
        to_device(without_line_breaks(DescEdit->GetValue()), data_->description, sizeof data_->description);
        to_device(OriginEdit->GetValue(), data_->originator, sizeof data_->originator);
        to_device(OriginRefCCEdit->GetValue(), data_->country_code, sizeof data_->country_code);
        to_device(OriginRefOOOEdit->GetValue(), data_->organisation_code, sizeof data_->organisation_code);
    }
    Leave(wxID_OK);
}

void MetaDataDlg::CancelBtnClick(wxCommandEvent&)
{
    // This flag, not the return code, tells edit_bwf_metadata to store nothing.
    data_->editable = 0;
    Leave(wxID_CANCEL);
}

// ---------------------------------------------------------------- callers' side

void bwf_meta_from_settings(BWF_META_DATA& data, int preset)
{
    // With a preset out of range the record stays as the caller prepared it.
    if (preset < 0 || preset >= NUM_PRESETS) return;
    // append_bounded adds to what is there, so the text must start empty.
    data.description[0] = '\0';
    const int pieces[] = {rec_meta_description0, rec_meta_description1, rec_meta_description2, rec_meta_description3};
    // The description is stored in five settings, of which the first four give at most 60 bytes
    // each. Pieces of 60, 60 and 10 bytes land at offsets 0, 60 and 120. The last piece may offer
    // more than is left; append_bounded cuts it to the room in the record.
    for (int s : pieces) append_bounded(data.description, sizeof data.description, current_settings[s][preset], 60);
    append_bounded(data.description, sizeof data.description, current_settings[rec_meta_description4][preset], 256);

    auto copy = [](char* to, size_t size, const char* from) {
        to[0] = '\0';
        append_bounded(to, size, from, size - 1);
    };
    copy(data.originator, sizeof data.originator, current_settings[rec_meta_originator][preset]);
    copy(data.country_code, sizeof data.country_code, current_settings[rec_meta_cc][preset]);
    copy(data.organisation_code, sizeof data.organisation_code, current_settings[rec_meta_ooo][preset]);
}

// The reverse of bwf_meta_from_settings: spreads the description over its five settings and stores
// the other texts. The serial number is not stored.
void bwf_meta_to_settings(const BWF_META_DATA& data, int preset)
{
    if (preset < 0 || preset >= NUM_PRESETS) return;
    const size_t length = strnlen(data.description, sizeof data.description - 1);
    const std::string description(data.description, length);

    set_value(rec_meta_description0, preset, description.c_str());
    // Each piece starts where the stored ones end, measured by what the setting really holds after
    // set_value and not by an assumed piece length. If the settings keep 60 bytes each, a
    // description of 130 bytes is split into 60, 60 and 10.
    size_t stored = strlen(current_settings[rec_meta_description0][preset]);
    const int rest[] = {rec_meta_description1, rec_meta_description2, rec_meta_description3, rec_meta_description4};
    for (int s : rest) {
        if (length > stored) {
            set_value(s, preset, description.c_str() + stored);
            stored += strlen(current_settings[s][preset]);
        } else {
            // Settings past the end are emptied, or the tail of a longer earlier description would
            // stay behind it.
            set_value(s, preset, "");
        }
    }
    const std::string originator(data.originator, strnlen(data.originator, sizeof data.originator - 1));
    const std::string cc(data.country_code, strnlen(data.country_code, sizeof data.country_code - 1));
    const std::string ooo(data.organisation_code, strnlen(data.organisation_code, sizeof data.organisation_code - 1));
    set_value(rec_meta_originator, preset, originator.c_str());
    set_value(rec_meta_cc, preset, cc.c_str());
    set_value(rec_meta_ooo, preset, ooo.c_str());
}

void bwf_meta_read_serial(BWF_META_DATA& data)
{
    T_COMMAND reply;
    // The zeros also serve as the terminator: both copies below write only the characters.
    memset(data.serial_number, 0, sizeof data.serial_number);
    if (device_read_file(DORVAX_SERIAL_NUMBER, &reply, 1) && reply.is_text) {
        char text[RECORD_PAYLOAD_SIZE];
        // The payload is searched within its own size only, so it need not be terminated.
        const size_t n = strnlen(reply.payload, RECORD_PAYLOAD_SIZE - 1);
        memcpy(text, reply.payload, n);
        text[n] = '\0';
        trim_device_string(text);
        // The record keeps the first eight characters of the serial number.
        memcpy(data.serial_number, text, strnlen(text, sizeof data.serial_number - 1));
    } else {
        memcpy(data.serial_number, "noserial", 8);
    }
}

bool edit_bwf_metadata(wxWindow* parent, int preset, bool editable)
{
    // The record is a local variable, while Destroy() may delete a top-level window only later,
    // when the program is idle. Code in the dialog that can run after it was left must therefore
    // keep away from data_.
    BWF_META_DATA data;
    memset(&data, 0, sizeof data);
    bwf_meta_read_serial(data);
    data.editable = editable ? 1 : 0;
    bwf_meta_from_settings(data, preset);

    auto* dialog = new MetaDataDlg(parent, &data);
    dialog->ShowModal();
    // The result of ShowModal is not used; the flag as the dialog left it decides, and it is also
    // what the caller gets back.
    const bool store = data.editable != 0;
    if (store) bwf_meta_to_settings(data, preset);
    dialog->Destroy();
    return store;
}
