// The BWF metadata dialog and its record: pieces of the description in the
// preset's settings, the dialog's modes and its character filter, and the
// serial number read from the device.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>

#include "common/MetaDataDlg.h"
#include "common/pasted_text.h"
#include "gui_test.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "simulator_process.h"

namespace {

// Text of `length` characters that shows where each piece begins.
std::string description_of(size_t length)
{
    // The character at position i depends only on i, so a shorter text is always the start of a
    // longer one, which the tests below rely on. The modulus is the 62 letters and digits without
    // the closing zero. The term i / 59 shifts the pattern by one at each piece, so the five
    // pieces begin with a, Q, w, c and S: at i = 59 the index is (413 + 1) % 62 = 42, which is Q.
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[(i * 7 + i / 59) % (sizeof alphabet - 1)];
    return text;
}

// A record as the dialog and the settings code take it. With editable 1 the dialog opens for
// editing, with 0 it only shows the record.
BWF_META_DATA record_with(const std::string& description, unsigned char editable = 1)
{
    BWF_META_DATA data;
    // The zeroing also terminates the description: strncpy writes at most sizeof - 1 bytes and
    // adds no zero of its own when the text fills them.
    memset(&data, 0, sizeof data);
    data.editable = editable;
    strncpy(data.description, description.c_str(), sizeof data.description - 1);
    strcpy(data.originator, "Radio Sud");
    strcpy(data.country_code, "CH");
    strcpy(data.organisation_code, "RSD");
    strcpy(data.serial_number, "12345678");
    return data;
}

class MetaData : public ::testing::Test {
protected:
    void SetUp() override { init_settings_mapping(); }
};

// A round trip through the settings of one preset. The lengths sit on the edges of the split:
// empty, exactly one full piece (59), one character more (59 + 1), and the longest text, 256 = 4 x
// 59 + 20.
TEST_F(MetaData, DescriptionIsSplitIntoPiecesOf59AndJoinedBackUnchanged)
{
    const struct {
        size_t length;
        size_t pieces[5];
    } cases[] = {
        {256, {59, 59, 59, 59, 20}}, {30, {30, 0, 0, 0, 0}}, {59, {59, 0, 0, 0, 0}},
        {60, {59, 1, 0, 0, 0}},      {0, {0, 0, 0, 0, 0}},
    };
    // The order of this array is the order in which the pieces are joined, so index i here matches
    // pieces[i] above.
    const int settings[5] = {rec_meta_description0, rec_meta_description1, rec_meta_description2, rec_meta_description3,
                             rec_meta_description4};
    const int preset = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Leftovers of a longer description must not survive a shorter one.
        for (int s : settings) set_value(s, preset, "old piece");
        const std::string description = description_of(c.length);
        bwf_meta_to_settings(record_with(description), preset);

        // Where the next piece starts in the whole text. Once the text is used up, offset equals
        // its length and substr(offset, 0) is still valid and gives the empty string that an
        // unused piece must hold.
        size_t offset = 0;
        for (int i = 0; i < 5; ++i) {
            const std::string piece = current_settings[settings[i]][preset];
            EXPECT_EQ(c.pieces[i], piece.size()) << "piece " << i;
            EXPECT_EQ(description.substr(offset, c.pieces[i]), piece) << "piece " << i;
            offset += piece.size();
        }
        EXPECT_STREQ("Radio Sud", current_settings[rec_meta_originator][preset]);
        EXPECT_STREQ("CH", current_settings[rec_meta_cc][preset]);
        EXPECT_STREQ("RSD", current_settings[rec_meta_ooo][preset]);
        // Other presets keep their own metadata.
        EXPECT_STRNE("Radio Sud", current_settings[rec_meta_originator][preset + 1]);

        BWF_META_DATA back;
        // Zeroed so that leftover stack bytes cannot pass for text read back from the settings.
        memset(&back, 0, sizeof back);
        bwf_meta_from_settings(back, preset);
        EXPECT_EQ(description, back.description);
        EXPECT_STREQ("Radio Sud", back.originator);
        EXPECT_STREQ("CH", back.country_code);
        EXPECT_STREQ("RSD", back.organisation_code);
    }
}

TEST_F(MetaData, EditModeFillsTheFieldsDefaultsToCancelAndOkStoresTheTexts)
{
    // The dialog gets a pointer to this record and writes the edited texts into it on OK, so the
    // record must outlive the dialog.
    BWF_META_DATA data = record_with("An interview");
    MetaDataDlg dialog(nullptr, &data);
    EXPECT_EQ("BWF Metadata", dialog.GetTitle());
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
    EXPECT_EQ("An interview", dialog.DescEdit->GetValue());
    EXPECT_EQ("Radio Sud", dialog.OriginEdit->GetValue());
    EXPECT_EQ("CH", dialog.OriginRefCCEdit->GetValue());
    EXPECT_EQ("RSD", dialog.OriginRefOOOEdit->GetValue());
    // The dialog puts "oVq_" in front of the record's serial number for display only; the record
    // itself keeps the bare "12345678", as checked at the end.
    EXPECT_EQ("oVq_12345678", dialog.OriginRefSerialEdit->GetValue());
    EXPECT_EQ("[Time]", dialog.OriginRefTimeEdit->GetValue());
    EXPECT_EQ("[Random]", dialog.OriginRefRandomEdit->GetValue());
    EXPECT_FALSE(dialog.OriginRefSerialEdit->IsEnabled());
    EXPECT_TRUE(dialog.CancelBtn->IsShown());
    EXPECT_EQ(dialog.CancelBtn, dialog.GetDefaultItem());

    // ShowModal blocks until the dialog is closed, so whatever is to happen inside it has to be
    // queued first. The captured references stay valid because the action runs during that call.
    gui_test::queue_dialog_action([&](wxDialog* shown) {
        gui_test::save_screenshot(shown, gui_test::screenshot_dir() + "/metadata_edit.png");
        // OK is clicked with no wait after these changes, so the euro sign reaches the conversion
        // done on storing and becomes "_". Had the description's own filter run first, it would
        // have dropped the sign, as the filter test shows.
        dialog.DescEdit->ChangeValue(wxString::FromUTF8("Gespräch €uro"));
        dialog.OriginEdit->ChangeValue(wxString::FromUTF8("Studio\tB"));
        dialog.OriginRefCCEdit->ChangeValue("DE");
        dialog.OriginRefOOOEdit->ChangeValue("XYZ");
        gui_test::click(dialog.OkBtn);
    });
    dialog.ShowModal();
    // OK leaves editable at 1, where Cancel would clear it. The expected text below is split in
    // two literals because a hex escape takes in every hex digit that follows, and the "c" of "ch"
    // is one.
    EXPECT_EQ(1, data.editable);
    // Device form: "ä" is a device character, "€" and the tab become "_".
    EXPECT_STREQ(
        "Gespr\xe4"
        "ch _uro",
        data.description);
    EXPECT_STREQ("Studio_B", data.originator);
    EXPECT_STREQ("DE", data.country_code);
    EXPECT_STREQ("XYZ", data.organisation_code);
    EXPECT_STREQ("12345678", data.serial_number);
}

// The editable flag doubles as the dialog's answer: the caller learns of a Cancel by finding 0 in
// a record it passed in with 1.
TEST_F(MetaData, CancelClearsEditableAndLeavesTheRecord)
{
    BWF_META_DATA data = record_with("keep me");
    MetaDataDlg dialog(nullptr, &data);
    gui_test::queue_dialog_action([&](wxDialog*) {
        dialog.DescEdit->ChangeValue("changed");
        gui_test::click(dialog.CancelBtn);
    });
    dialog.ShowModal();
    EXPECT_EQ(0, data.editable);
    EXPECT_STREQ("keep me", data.description);
}

TEST_F(MetaData, ShowOnlyModeHasNoCancelDefaultsToOkAndChangesNothing)
{
    BWF_META_DATA data = record_with("read only", 0);
    MetaDataDlg dialog(nullptr, &data);
    EXPECT_FALSE(dialog.CancelBtn->IsShown());
    EXPECT_EQ(dialog.OkBtn, dialog.GetDefaultItem());
    for (wxTextCtrl* field : {dialog.DescEdit, dialog.OriginEdit, dialog.OriginRefCCEdit, dialog.OriginRefOOOEdit})
        EXPECT_FALSE(field->IsEditable()) << field->GetName();

    gui_test::queue_dialog_action([&](wxDialog* shown) {
        gui_test::save_screenshot(shown, gui_test::screenshot_dir() + "/metadata_show_only.png");
        // ChangeValue works from code even on a field the user cannot edit. That puts a different
        // text on screen, so the check after OK proves that this mode copies nothing back to the
        // record.
        dialog.DescEdit->ChangeValue("sneaked in");
        gui_test::click(dialog.OkBtn);
    });
    dialog.ShowModal();
    EXPECT_EQ(0, data.editable);
    EXPECT_STREQ("read only", data.description);
}

TEST_F(MetaData, DescriptionFilterDropsCharactersTheDeviceCannotStoreAndKeepsTheCaret)
{
    BWF_META_DATA data = record_with("abcd");
    MetaDataDlg dialog(nullptr, &data);
    // A hand-made event lets the test call the filter directly, one step at a time, without
    // showing the dialog.
    wxUpdateUIEvent update(MetaDataDlg::ID_DESCEDIT);

    dialog.DescEdit->SetInsertionPoint(2);
    dialog.DescEditUpdated(update);
    // Typing "€" at the caret: the text and the caret stay as they were.
    dialog.DescEdit->ChangeValue(wxString::FromUTF8("ab€cd"));
    // ChangeValue replaces the whole text, so the caret is set after it, at the place where typing
    // one character at 2 would have left it. The filter removes that character and must step the
    // caret back from 3 to 2.
    dialog.DescEdit->SetInsertionPoint(3);
    dialog.DescEditUpdated(update);
    EXPECT_EQ("abcd", dialog.DescEdit->GetValue());
    EXPECT_EQ(2, dialog.DescEdit->GetInsertionPoint());

    // A device character is taken as typed.
    dialog.DescEdit->ChangeValue(wxString::FromUTF8("abücd"));
    dialog.DescEdit->SetInsertionPoint(3);
    dialog.DescEditUpdated(update);
    EXPECT_EQ(wxString::FromUTF8("abücd"), dialog.DescEdit->GetValue());
    EXPECT_EQ(3, dialog.DescEdit->GetInsertionPoint());

    // Never more than 256 characters.
    dialog.DescEdit->ChangeValue(wxString(description_of(300)));
    // The cut must fall at the end: the first 256 characters of the 300 are the same as
    // description_of(256).
    dialog.DescEditUpdated(update);
    EXPECT_EQ(wxString(description_of(256)), dialog.DescEdit->GetValue());

    // On screen the filter runs by itself from the field's update events.
    bool filtered = false;
    gui_test::queue_dialog_action([&](wxDialog*) {
        dialog.DescEdit->ChangeValue(wxString::FromUTF8("Ton\tBand€"));
        // The wait gives the update events time to run before OK closes the dialog. The tab
        // becomes a space and the euro sign is dropped, so "Ton Band" is what the filter itself
        // made, not the conversion on storing.
        filtered = gui_test::wait_until([&] { return dialog.DescEdit->GetValue() == "Ton Band"; }, 5);
        gui_test::click(dialog.OkBtn);
    });
    dialog.ShowModal();
    EXPECT_TRUE(filtered) << dialog.DescEdit->GetValue();
    // A tab is a space between words, never glues them.
    EXPECT_STREQ("Ton Band", data.description);
}

TEST_F(MetaData, PasteOverAFieldKeepsWhatFitsAndSaysSo)
{
    // Pasted over the field's whole text with the toolkit's own paste.
    const struct {
        // The window name of the field, by which it is looked up in the dialog.
        const char* field;
        wxString pasted;
        wxString kept;   // the field afterwards
        bool told;       // the user hears that the paste was cut short
    } cases[] = {
        {"OriginEdit", wxString('O', 40), wxString('O', 32), true},
        {"OriginEdit", "Studio B", "Studio B", false},
        {"OriginRefOOOEdit", "ABCDEF", "ABC", true},
        {"DescEdit", "one\ttwo", "one two", false},
        {"DescEdit", wxString('d', 300), wxString('d', 256), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Clears the messages of the row before, since each row counts its own.
        gui_test::prompts().reset();
        BWF_META_DATA data = record_with("An interview");
        MetaDataDlg dialog(nullptr, &data);
        wxTextCtrl* field = gui_test::find<wxTextCtrl>(c.field, &dialog);
        ASSERT_NE(nullptr, field);
        gui_test::queue_dialog_action([&](wxDialog*) {
            ASSERT_TRUE(gui_test::put_on_clipboard(c.pasted));
            field->SetFocus();
            field->SelectAll();
            field->Paste();
            // Waits until the field no longer holds any of the three texts the record started
            // with, so one condition serves every row. A new row that keeps one of these texts
            // would wait until the limit.
            gui_test::wait_until([&] { return field->GetValue() != "An interview" && field->GetValue() != "Radio Sud" &&
                                              field->GetValue() != "RSD"; },
                                 3);
            gui_test::click(dialog.OkBtn);
        });
        dialog.ShowModal();
        // The field can still be read here because the dialog is a local object and its controls
        // live until the end of the row.
        EXPECT_EQ(c.kept, field->GetValue());
        const auto messages = gui_test::prompts().messages();
        EXPECT_EQ(c.told ? 1u : 0u, messages.size());
        // EXPECT_EQ does not stop the test, so the list is checked again before its first entry is
        // used.
        if (c.told && !messages.empty()) {
            EXPECT_EQ(PASTE_CUT_CAPTION, messages[0].caption);
            // The paste replaces the whole text, so when it is cut, the length kept is also the
            // field's limit: 32 of the 40 letters O. One number therefore serves for both
            // arguments.
            EXPECT_EQ(paste_cut_message(c.kept.length(), c.kept.length()), messages[0].message);
        }
    }
}

// Covers the calculation behind the paste without any window, so no fixture is needed.
TEST(PasteInto, TheSelectionTakesThePastedTextAsFarAsItFits)
{
    const struct {
        const char* what;
        const char* value;
        // The selection that the paste replaces; equal values mean a bare caret. An end past the
        // text counts as the end of the text: 1 to 9 in "ab" replaces only the "b".
        long from, to;
        const char* pasted;
        // Limits the whole resulting text, not the pasted part. With "abcd" and a limit of 5 there
        // is room for one character, so "XYZ" at 2 gives "abXcd".
        size_t limit;
        // In a single-line field a line break becomes a space, and "\r\n" counts as one break; a
        // multi-line field keeps its breaks. Tabs become spaces in both.
        bool multi_line;
        const char* text;
        // Just behind the inserted text: 2 + 1 = 3 for "abXcd".
        long caret;
        // True as soon as any pasted character is lost, also when nothing fits and the text stays
        // as it was.
        bool cut;
    } cases[] = {
        {"over the whole text", "old", 0, 3, "abcdefgh", 5, false, "abcde", 5, true},
        {"fits", "old", 0, 3, "new", 5, false, "new", 3, false},
        {"at the caret", "abcd", 2, 2, "XYZ", 5, false, "abXcd", 3, true},
        {"no room left", "abcde", 5, 5, "X", 5, false, "abcde", 5, true},
        {"tabs and line breaks", "", 0, 0, "a\tb\r\nc\nd", 20, false, "a b c d", 7, false},
        {"line breaks stay in a multi-line field", "", 0, 0, "a\tb\nc", 20, true, "a b\nc", 5, false},
        {"a selection past the end", "ab", 1, 9, "Z", 5, false, "aZ", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const paste_outcome out = paste_into(c.value, c.from, c.to, c.pasted, c.limit, c.multi_line);
        EXPECT_EQ(wxString(c.text), out.text);
        EXPECT_EQ(c.caret, out.caret);
        EXPECT_EQ(c.cut, out.cut);
    }
}

TEST_F(MetaData, WholeCommandReadsTheSerialFromTheDeviceAndStoresOnOk)
{
    simulator_process simulator;
    ASSERT_TRUE(simulator.start());
    ASSERT_GE(open_port_at(simulator.port_path()), 0);

    const int preset = 4;
    // Only the first piece is set; the dialog shows exactly "first" because the other pieces of
    // this preset are empty.
    set_value(rec_meta_description0, preset, "first");
    wxString serial_shown;
    gui_test::queue_dialog_action([&](wxDialog* shown) {
        // The command creates the dialog itself, so the test reaches it only through the pointer
        // given here and copies out the serial for the checks after the command has returned.
        auto* dialog = static_cast<MetaDataDlg*>(shown);
        serial_shown = dialog->OriginRefSerialEdit->GetValue();
        EXPECT_EQ("first", dialog->DescEdit->GetValue());
        dialog->DescEdit->ChangeValue(wxString(description_of(100)));
        gui_test::click(dialog->OkBtn);
    });
    EXPECT_TRUE(edit_bwf_metadata(nullptr, preset, true));
    // The simulator's serial number is "OVQSIM-000001": its first 8 bytes.
    EXPECT_EQ("oVq_OVQSIM-0", serial_shown);
    EXPECT_EQ(description_of(59), current_settings[rec_meta_description0][preset]);
    // The 100 characters are stored as 59 + 41, and substr(59) is the second part.
    EXPECT_EQ(description_of(100).substr(59), current_settings[rec_meta_description1][preset]);

    // Without a device the serial reads "noserial" and Cancel stores nothing.
    close_port();
    gui_test::queue_dialog_action([&](wxDialog* shown) {
        auto* dialog = static_cast<MetaDataDlg*>(shown);
        serial_shown = dialog->OriginRefSerialEdit->GetValue();
        dialog->DescEdit->ChangeValue("discarded");
        gui_test::click(dialog->CancelBtn);
    });
    EXPECT_FALSE(edit_bwf_metadata(nullptr, preset, true));
    EXPECT_EQ("oVq_noserial", serial_shown);
    // Still the text stored by the first run, so "discarded" never reached the settings.
    EXPECT_EQ(description_of(59), current_settings[rec_meta_description0][preset]);
}

}   // namespace
