/*
 * Turns a permission verdict into the state of a window or a menu item: it is enabled or greyed,
 * and its tooltip or help string shows the normal text or, when refused, the verdict's reason.
 * Both overloads accept a null target and write the text only when it differs.
 */
#include "common/permission_tip.h"

#include <wx/menu.h>
#include <wx/tooltip.h>
#include <wx/window.h>

wxString tip_of(const wxWindow* window)
{
    const wxToolTip* tip = window ? window->GetToolTip() : nullptr;
    return tip ? tip->GetTip() : wxString();
}

void set_tip(wxWindow* window, const wxString& tip)
{
    // Permissions are applied often; a tooltip is only replaced when its text changes.
    if (!window || tip_of(window) == tip) return;
    // An empty text removes the tooltip, so tip_of() then yields an empty string and a repeated
    // call returns early.
    if (tip.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(tip);
}

void apply_verdict(wxWindow* window, const permission_verdict& verdict, const wxString& normal_tip)
{
    if (!window) return;
    window->Enable(verdict.allowed);
    set_tip(window, verdict.allowed ? normal_tip : wxString::FromUTF8(verdict.reason));
}

void apply_verdict(wxMenuBar* menu_bar, int id, const permission_verdict& verdict, const wxString& normal_help)
{
    if (!menu_bar || !menu_bar->FindItem(id)) return;
    menu_bar->Enable(id, verdict.allowed);
    const wxString help = verdict.allowed ? normal_help : wxString::FromUTF8(verdict.reason);
    if (menu_bar->GetHelpString(id) != help) menu_bar->SetHelpString(id, help);
}
