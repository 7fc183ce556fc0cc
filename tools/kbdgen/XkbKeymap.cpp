#include "XkbKeymap.h"

#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace kbdgen {

namespace {

// Spacing forms of the accents that dead keys put on the next letter. The editor finds the
// dead key of an accented letter by its spacing accent, so dead keys carry these captions.
constexpr std::pair<xkb_keysym_t, char32_t> kDeadAccents[] = {
    {XKB_KEY_dead_grave, U'`'},          {XKB_KEY_dead_acute, 0x00B4},
    {XKB_KEY_dead_circumflex, U'^'},     {XKB_KEY_dead_tilde, U'~'},
    {XKB_KEY_dead_macron, 0x00AF},       {XKB_KEY_dead_breve, 0x02D8},
    {XKB_KEY_dead_abovedot, 0x02D9},     {XKB_KEY_dead_diaeresis, 0x00A8},
    {XKB_KEY_dead_abovering, 0x02DA},    {XKB_KEY_dead_doubleacute, 0x02DD},
    {XKB_KEY_dead_caron, 0x02C7},        {XKB_KEY_dead_cedilla, 0x00B8},
    {XKB_KEY_dead_ogonek, 0x02DB},       {XKB_KEY_dead_iota, 0x037A},
    {XKB_KEY_dead_currency, 0x00A4},     {XKB_KEY_dead_abovecomma, 0x02BC},
    {XKB_KEY_dead_abovereversedcomma, 0x02BD}, {XKB_KEY_dead_belowmacron, 0x02CD},
    // No spacing form exists for these; the combining mark alone names the accent.
    {XKB_KEY_dead_hook, 0x0309},         {XKB_KEY_dead_horn, 0x031B},
    {XKB_KEY_dead_belowdot, 0x0323},     {XKB_KEY_dead_belowcomma, 0x0326},
    {XKB_KEY_dead_stroke, 0x0335},       {XKB_KEY_dead_doublegrave, 0x030F},
    {XKB_KEY_dead_invertedbreve, 0x0311},
};

constexpr const char *kLeftShift = "LFSH";
constexpr const char *kRightAlt = "RALT";

}  // namespace

XkbKeymap::~XkbKeymap() {
    for (auto *state : states_)
        if (state)
            xkb_state_unref(state);
    if (keymap_)
        xkb_keymap_unref(keymap_);
    if (context_)
        xkb_context_unref(context_);
}

std::unique_ptr<XkbKeymap> XkbKeymap::Compile(const XkbNames &names, std::string &error) {
    std::unique_ptr<XkbKeymap> map(new XkbKeymap);
    // Neither the environment nor the user's own XKB folders may change the result.
    map->context_ = xkb_context_new(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!map->context_) {
        error = "cannot create an XKB context";
        return nullptr;
    }
    xkb_context_set_log_level(map->context_, XKB_LOG_LEVEL_CRITICAL);
    if (!xkb_context_include_path_append(map->context_, names.root.c_str())) {
        error = "cannot use the XKB folder " + names.root;
        return nullptr;
    }
    xkb_rule_names rmlvo{};
    rmlvo.rules = names.rules.c_str();
    rmlvo.model = names.model.c_str();
    rmlvo.layout = names.layout.c_str();
    rmlvo.variant = names.variant.c_str();
    rmlvo.options = names.options.c_str();
    map->keymap_ = xkb_keymap_new_from_names(map->context_, &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!map->keymap_) {
        error = "XKB cannot compile layout \"" + names.layout + "\" variant \"" + names.variant + "\"";
        return nullptr;
    }

    const xkb_keycode_t shift = xkb_keymap_key_by_name(map->keymap_, kLeftShift);
    const xkb_keycode_t ralt = xkb_keymap_key_by_name(map->keymap_, kRightAlt);
    if (ralt != XKB_KEYCODE_INVALID) {
        const xkb_keysym_t *syms = nullptr;
        int n = xkb_keymap_key_get_syms_by_level(map->keymap_, ralt, 0, 0, &syms);
        map->altGr_ = n == 1 && syms[0] == XKB_KEY_ISO_Level3_Shift;
    }
    // One state per shift level, made by holding the keys a typist holds.
    for (int s = 0; s < 4; ++s) {
        xkb_state *state = xkb_state_new(map->keymap_);
        if (!state) {
            error = "cannot create an XKB state";
            return nullptr;
        }
        map->states_[s] = state;
        if ((s & Shifted) && shift != XKB_KEYCODE_INVALID)
            xkb_state_update_key(state, shift, XKB_KEY_DOWN);
        if ((s & AltGr) && map->altGr_)
            xkb_state_update_key(state, ralt, XKB_KEY_DOWN);
    }
    return map;
}

KeySymbols XkbKeymap::Key(const std::string &name) const {
    KeySymbols out;
    const xkb_keycode_t code = xkb_keymap_key_by_name(keymap_, name.c_str());
    if (code == XKB_KEYCODE_INVALID)
        return out;
    out.exists = true;
    out.scanCode = static_cast<int>(code) - 8;
    const xkb_keysym_t *syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms) > 0)
        out.baseSym = syms[0];

    std::array<xkb_level_index_t, 4> levels{};
    for (int s = 0; s < 4; ++s) {
        xkb_state *state = states_[s];
        const xkb_layout_index_t group = xkb_state_key_get_layout(state, code);
        levels[s] = xkb_state_key_get_level(state, code, group);
        // A state that lands on a level an earlier state already gave adds nothing.
        bool repeated = group == XKB_LAYOUT_INVALID;
        for (int e = 0; e < s; ++e)
            if (levels[e] == levels[s])
                repeated = true;
        if ((s & AltGr) && !altGr_)
            repeated = true;
        if (repeated)
            continue;
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
        out.sym[s] = sym;
        if (char32_t accent = DeadKeyAccent(sym)) {
            out.dead[s] = true;
            out.text[s] = std::u32string(1, accent);
            continue;
        }
        const char32_t cp = xkb_keysym_to_utf32(sym);
        // Control characters have no place among a key's captions.
        if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0))
            out.text[s] = std::u32string(1, cp);
        else if (cp == U'\r')
            out.text[s] = U"\r";
    }
    // A character the key already gives on a lower level (AltGr+e giving e) says nothing new.
    for (int s = 1; s < 4; ++s)
        for (int e = 0; e < s; ++e)
            if (!out.text[s].empty() && out.text[s] == out.text[e]) {
                out.text[s].clear();
                out.dead[s] = false;
            }
    return out;
}

char32_t XkbKeymap::DeadKeyAccent(xkb_keysym_t sym) {
    for (const auto &[dead, accent] : kDeadAccents)
        if (dead == sym)
            return accent;
    return 0;
}

}  // namespace kbdgen
