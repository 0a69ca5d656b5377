// The metadata button: the dialog in edit or show-only mode as the preset's
// allow_edit_meta_data says, and what a confirmed edit sends: the eight
// metadata settings. The default preset, where the device refuses every
// write, shows its metadata only.
#include <wx/button.h>
#include <wx/textctrl.h>

#include "common/MetaDataDlg.h"
#include "common/read_only_field.h"
#include "frame_fixture.h"

using namespace pellitt_test;

namespace {

// Listed in the order the writes are expected to go out, because the loop over these names also
// checks that each match lies further on in the trace than the one before.
const char* const metadata_names[] = {
    "rec_meta_description0", "rec_meta_description1", "rec_meta_description2", "rec_meta_description3",
    "rec_meta_description4", "rec_meta_originator",   "rec_meta_cc",           "rec_meta_ooo",
};

}   // namespace

// Each case connects a device prepared with its own preset and permission, drives the dialog
// through a queued action, then compares three places: the trace, the device's stored settings and
// the window's own copy.
TEST_F(FrameTest, MetadataIsEditedOrShownAsThePresetAllows)
{
    // 70 characters: 59 in the first piece, 11 in the second.
    const std::string description = std::string(59, 'a') + "bbbbbbbbbbb";
    struct metadata_case {
        const char* what;
        int preset;
        const char* allow;   // allow_edit_meta_data
        bool confirm;        // Ok, else Cancel
        // Not the same as the allow flag: the default preset case sets the flag to "1" and still
        // expects a dialog that can't be edited.
        bool editable;       // the dialog lets the user edit
        const char* sent;    // "write", "refusal" or "" (nothing)
    } cases[] = {
        {"edit and confirm", 2, "1", true, true, "write"},
        {"edit and cancel", 2, "1", false, true, ""},
        {"show only", 2, "0", true, false, ""},
        {"default preset", 0, "1", true, false, ""},
    };
    for (const metadata_case& c : cases) {
        SCOPED_TRACE(c.what);
        connect(device_options(), [&](device& d) {
            d.write("/dorvax/settings/current_preset", std::to_string(c.preset) + "\n");
            d.set_setting(c.preset, "rec_file_format", "BWF");
            d.set_setting(c.preset, "allow_edit_meta_data", c.allow);
        });
        // With the timers stopped, the trace after the mark holds what the dialog causes and no
        // periodic polling.
        stop_timers();
        ASSERT_TRUE(frame->MetaDataBtn->IsEnabled());
        dev->mark();

        bool cancel_shown = false, description_editable = false, fields_look_read_only = false;
        wxString serial;
        // Queued before the click that opens the dialog, since the action has to run while the
        // dialog is up. It copies its findings into the locals above, which are checked once the
        // click has returned.
        gui_test::queue_dialog_action([&](wxDialog* dialog) {
            auto* d = dynamic_cast<MetaDataDlg*>(dialog);
            ASSERT_NE(nullptr, d);
            cancel_shown = d->CancelBtn->IsShown();
            description_editable = d->DescEdit->IsEditable();
            // Starts true and is and-ed over the four fields, so a single field that looks
            // editable makes it false.
            fields_look_read_only = true;
            for (wxTextCtrl* f : {d->DescEdit, d->OriginEdit, d->OriginRefCCEdit, d->OriginRefOOOEdit})
                fields_look_read_only = fields_look_read_only && looks_read_only(f);
            serial = d->OriginRefSerialEdit->GetValue();
            if (description_editable) {
                d->DescEdit->ChangeValue(wxString::FromAscii(description.c_str()));
                d->OriginEdit->ChangeValue(wxT("Reporter"));
                d->OriginRefCCEdit->ChangeValue(wxT("DE"));
                d->OriginRefOOOEdit->ChangeValue(wxT("XYZ"));
            }
            // The show-only cases also press Ok, which proves that confirming a dialog without
            // edit rights sends nothing.
            gui_test::click(c.confirm ? d->OkBtn : d->CancelBtn);
        });
        gui_test::click(frame->MetaDataBtn);
        EXPECT_EQ(c.editable, cancel_shown);
        EXPECT_EQ(c.editable, description_editable);
        EXPECT_EQ(!c.editable, fields_look_read_only);
        EXPECT_EQ(wxT("oVq_OVQSIM-0"), serial);

        const std::string t = dev->since_mark();
        const std::string sent = c.sent;
        // Offset of the previous match. Names without a match leave it alone, so cases that send
        // nothing skip the order check.
        size_t last = 0;
        for (const char* name : metadata_names) {
            // The closing quote is part of the search text, so a name matches only in full.
            const std::string path = "/dorvax/settings/" + std::to_string(c.preset) + "/" + name + "\"";
            const size_t write = t.find("in code=0 name=\"" + path);
            const size_t refusal =
                t.find("in code=6 name=\"" + path + " text=\"permission denied writing setting " + name + " 4, 5\\n\"");
            // Compared as equalities, so an empty "sent" demands that neither a write nor a
            // refusal appears for any name.
            EXPECT_EQ(sent == "write", write != std::string::npos) << name;
            EXPECT_EQ(sent == "refusal", refusal != std::string::npos) << name;
            // In the order of the record.
            const size_t here = sent == "write" ? write : refusal;
            if (here != std::string::npos) {
                EXPECT_LT(last, here) << name;
                last = here;
            }
        }
        const bool stored = sent == "write";
        // The 70 characters are split at 59: the first setting takes the 59 letters "a", the
        // second the 11 letters "b". Without a write, the device keeps its defaults.
        EXPECT_EQ(stored ? description.substr(0, 59) : "oVq default recording description",
                  dev->setting(c.preset, "rec_meta_description0"));
        EXPECT_EQ(stored ? "bbbbbbbbbbb" : "", dev->setting(c.preset, "rec_meta_description1"));
        EXPECT_EQ(stored ? "Reporter" : "oVq default originator", dev->setting(c.preset, "rec_meta_originator"));
        EXPECT_EQ(stored ? "DE" : "CC", dev->setting(c.preset, "rec_meta_cc"));
        // The window keeps what the device has.
        EXPECT_EQ(dev->setting(c.preset, "rec_meta_description0"),
                  std::string(current_settings[rec_meta_description0][c.preset]));
        EXPECT_EQ(dev->setting(c.preset, "rec_meta_ooo"), std::string(current_settings[rec_meta_ooo][c.preset]));
        EXPECT_TRUE(gui_test::prompts().messages().empty());
        drop_device();
    }
}
