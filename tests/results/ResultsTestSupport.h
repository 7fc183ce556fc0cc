#pragma once
// Shared pieces of the result tests: a text table, a profile in a temporary folder and
// difficult-key statistics built key by key.
#include "Diffkeys.h"
#include "Services.h"
#include "UResults.h"
#include "User.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

// Texts "T<n>", with a few real ones (1554 holds a ";").
QString ResultText(int n);

// Installs ResultText as the text table while alive.
class ResultTexts {
public:
    ResultTexts() { kv::SetTextSource(ResultText); }
    ~ResultTexts() { kv::SetTextSource({}); }
};

// A new profile "Pupil" in its own folder with a results store.
struct TempProfile {
    TempProfile();
    QTemporaryDir dir;
    kv::TUserContext ctx;
    std::unique_ptr<kv::TUser> user;
};

// Committed counters giving index 4 * 100 * errors / samples, with the last-session count.
kv::TKeyCounters KeyWith(int samples, int errors, int lastSample);

}  // namespace kvtest
