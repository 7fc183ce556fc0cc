#pragma once
// Shared pieces of the fuzz targets: one private folder per process, emptied for every input,
// and a scope that puts every program-wide service into a known, quiet state for one input.
#include "Clock.h"
#include "Dialogs.h"
#include "SystemKeyboard.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kv {
class TKeyDataExt;
}

namespace kvfuzz {

// An empty folder inside the process's temporary folder; its content is removed on each call.
QString FreshDir();
// Makes the folder (inside FreshDir's) and answers it.
QString FreshSubDir(const QString &path);
// Writes the bytes as dir/name and answers the path.
QString WriteInput(const QString &dir, const QString &name, const uint8_t *data, size_t size);
QByteArray ReadFile(const QString &path);
// The input as a layout file "fz.kbd" in a fresh folder, loaded; nullptr when it cannot be
// opened.
std::shared_ptr<kv::TKeyDataExt> LoadLayoutInput(const uint8_t *data, size_t size);

// For one input: message boxes and log lines are taken silently (questions get their default
// "no"), the clock stands still, chance is seeded, texts read as "T<n>" and the system keyboard is a
// fixed US table. Everything is put back at
// the end, so one input cannot change how the next one runs.
class InputScope {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope &) = delete;
    InputScope &operator=(const InputScope &) = delete;

    kv::ScriptedDialogs dialogs;

private:
    kv::FakeClock m_clock;
    kv::SeededRandom m_random{7};
    kv::ScopedDialogs m_dialogs{&dialogs};
    kv::FakeSystemKeyboard m_keyboard{QStringLiteral("us")};
    kv::ScopedSystemKeyboard m_installedKeyboard{&m_keyboard};
    kv::IClock *m_oldClock;
    kv::IRandom *m_oldRandom;
};

// A broken property: says what and stops, so the fuzzer keeps the input.
[[noreturn]] void Fail(const char *what, const QString &detail = QString());

}  // namespace kvfuzz

#define KVFUZZ_CHECK(cond, detail)                                                   \
    do {                                                                             \
        if (!(cond))                                                                 \
            ::kvfuzz::Fail(#cond, (detail));                                         \
    } while (0)
