#include "common/check_marks.h"

#include <gtk/gtk.h>

#include <cstring>

namespace {

// The theme's pictures of the marks, in GTK's own resources.
#define OVQ_ADWAITA_ASSETS "/org/gtk/libgtk/theme/Adwaita/assets/"
const char* const MARK_PICTURES[] = {
    OVQ_ADWAITA_ASSETS "check-symbolic.symbolic.png",
    OVQ_ADWAITA_ASSETS "bullet-symbolic.symbolic.png",
    OVQ_ADWAITA_ASSETS "dash-symbolic.symbolic.png",
};

// The theme's rules for the marks with only the rendered pictures. A style
// provider fills a property from its own rules before a lower one is asked,
// so the theme's more specific rule for content views is repeated here.
const char MARK_RULES[] =
    "check:checked { -gtk-icon-source: -gtk-recolor(url(\"resource://" OVQ_ADWAITA_ASSETS
    "check-symbolic.symbolic.png\")); }\n"
    "check:indeterminate { -gtk-icon-source: -gtk-recolor(url(\"resource://" OVQ_ADWAITA_ASSETS
    "dash-symbolic.symbolic.png\")); }\n"
    "treeview.view radio:checked:selected, radio:checked { -gtk-icon-source: "
    "-gtk-recolor(url(\"resource://" OVQ_ADWAITA_ASSETS
    "bullet-symbolic.symbolic.png\")); }\n"
    "treeview.view radio:indeterminate:selected, radio:indeterminate { -gtk-icon-source: "
    "-gtk-recolor(url(\"resource://" OVQ_ADWAITA_ASSETS
    "dash-symbolic.symbolic.png\")); }\n"
    ".view.content-view.check:checked:not(list), iconview.content-view.check:checked:not(list), "
    ".content-view:not(list) check:checked { -gtk-icon-source: -gtk-icontheme('object-select-symbolic'); }\n";
#undef OVQ_ADWAITA_ASSETS

// Right above the theme, which GtkSettings installs at the settings'
// priority: the application's and the user's own style sheets still come
// first.
const guint MARK_PRIORITY = GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1;

GtkCssProvider* provider = nullptr;
bool provider_added = false;

// GTK_THEME ("NAME" or "NAME:VARIANT"), when set, overrides the setting.
bool theme_is_adwaita(GtkSettings* settings)
{
    const char* forced = g_getenv("GTK_THEME");
    if (forced && *forced) {
        const char* end = std::strchr(forced, ':');
        const size_t length = end ? static_cast<size_t>(end - forced) : std::strlen(forced);
        return length == std::strlen("Adwaita") && std::strncmp(forced, "Adwaita", length) == 0;
    }
    gchar* name = nullptr;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    const bool adwaita = name && std::strcmp(name, "Adwaita") == 0;
    g_free(name);
    return adwaita;
}

void follow_theme(GtkSettings* settings)
{
    GdkScreen* screen = gdk_screen_get_default();
    const bool wanted = screen && theme_is_adwaita(settings);
    if (wanted == provider_added) return;
    if (wanted)
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider), MARK_PRIORITY);
    else
        gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider));
    provider_added = wanted;
}

void on_theme_changed(GtkSettings* settings, GParamSpec*, gpointer)
{
    follow_theme(settings);
}

}   // namespace

void prefer_rendered_check_marks()
{
    if (provider) return;
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    for (const char* picture : MARK_PICTURES)
        if (!g_resources_get_info(picture, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) return;
    provider = gtk_css_provider_new();
    if (!gtk_css_provider_load_from_data(provider, MARK_RULES, -1, nullptr)) {
        g_object_unref(provider);
        provider = nullptr;
        return;
    }
    follow_theme(settings);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_changed), nullptr);
}
