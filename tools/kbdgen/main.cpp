// kbdgen: writes keyboard layout files (".kbd") from the system's XKB data, and checks
// layout files the way the editor loads them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "LayoutFile.h"
#include "Text.h"
#include "XkbKeymap.h"

namespace {

// Printed for --help and after each argument error; the second form needs --check as the first
// argument.
const char kUsage[] =
    "usage: kbdgen --layout XKBLAYOUT [--variant V] --name NAME --code LAYOUTID\n"
    "              --material NAME [--geometry iso|ansi|abnt2] [--model pc105] [--rules evdev]\n"
    "              [--options XKBOPTIONS]\n"
    "              [--xkb-root /usr/share/X11/xkb] --out FILE\n"
    "       kbdgen --check [--dump] FILE...\n";

// Exit code 2 marks a usage or run error, apart from the 1 that Check returns for failing files.
int Fail(const std::string &message) {
    std::cerr << "kbdgen: " << message << "\n";
    return 2;
}

// Replaces the file only once the new bytes are complete.
bool WriteFileAtomically(const std::string &path, const std::string &bytes, std::string &error) {
    // The new bytes go to a file beside the target first, so the old file stays as it was until
    // they are completely written.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write error may show only after close; the stream is
        // checked again for that reason.
        out.close();
        if (!out) {
            error = "cannot write " + temp;
            std::filesystem::remove(temp);
            return false;
        }
    }
    std::error_code ec;
    // Replaces an existing file at path; on failure the temporary is removed so no stray ".tmp" is
    // left.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::filesystem::remove(temp);
        return false;
    }
    return true;
}

// Every file is checked even after an earlier failure; errors go to stderr, the summary to stdout,
// and exit code 1 means at least one file failed.
int Check(const std::vector<std::string> &files, bool dump) {
    int failed = 0;
    for (const auto &file : files) {
        kbdgen::LoadedLayout layout;
        std::vector<std::string> errors;
        const bool ok = kbdgen::CheckLayoutFile(file, layout, errors);
        for (const auto &e : errors)
            std::cerr << e << "\n";
        // Failed files are dumped too, showing whatever keys were loaded.
        if (dump)
            kbdgen::DumpLayout(layout, std::cout);
        std::cout << file << ": " << (ok ? "ok" : "FAILED") << ", " << layout.keys.size() << " keys\n";
        if (!ok)
            ++failed;
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // No arguments is a usage error (2); asking for help succeeds (0).
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }

    if (args[0] == "--check") {
        bool dump = false;
        std::vector<std::string> files;
        // "--dump" may appear anywhere after "--check"; every other argument is taken as a file
        // name.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--dump")
                dump = true;
            else
                files.push_back(args[i]);
        }
        if (files.empty())
            return Fail("--check needs at least one file");
        return Check(files, dump);
    }

    kbdgen::LayoutOptions options;
    std::string out, geometry = "iso";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Every option takes a value, so an option at the end fails here and a stray word fails
        // below as an unknown option.
        if (i + 1 >= args.size())
            return Fail("option " + a + " needs a value\n" + kUsage);
        const std::string &v = args[++i];
        if (a == "--layout")
            options.xkb.layout = v;
        else if (a == "--variant")
            options.xkb.variant = v;
        else if (a == "--model")
            options.xkb.model = v;
        else if (a == "--options")
            options.xkb.options = v;
        else if (a == "--rules")
            options.xkb.rules = v;
        else if (a == "--xkb-root")
            options.xkb.root = v;
        else if (a == "--name")
            options.name = v;
        else if (a == "--code")
            options.code = v;
        else if (a == "--material")
            options.material = v;
        else if (a == "--geometry")
            geometry = v;
        else if (a == "--out")
            out = v;
        else
            return Fail("unknown option " + a + "\n" + kUsage);
    }
    // Only the layout and output path are demanded; name, code and material pass on as given,
    // possibly empty.
    if (options.xkb.layout.empty() || out.empty())
        return Fail(std::string("--layout and --out are needed\n") + kUsage);
    if (geometry == "iso")
        options.geometry = kbdgen::Geometry::Iso;
    else if (geometry == "ansi")
        options.geometry = kbdgen::Geometry::Ansi;
    else if (geometry == "abnt2")
        options.geometry = kbdgen::Geometry::Abnt2;
    else
        return Fail("--geometry is iso, ansi or abnt2");

    std::string error;
    // Compiling first reports XKB errors before any text is made; nothing is written unless every
    // step succeeds.
    auto keymap = kbdgen::XkbKeymap::Compile(options.xkb, error);
    if (!keymap)
        return Fail(error);
    std::u32string text;
    if (!kbdgen::GenerateLayout(*keymap, options, text, error, std::cerr))
        return Fail(error);
    // EncodeFileText picks code page bytes or marked UTF-8, as the text's characters require.
    if (!WriteFileAtomically(out, kbdgen::EncodeFileText(text), error))
        return Fail(error);
    return 0;
}
