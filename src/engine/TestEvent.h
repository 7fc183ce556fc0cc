#pragma once
// The "TEST" drill: runs a typing test, named on its line or chosen by the learner, as an
// internal exam through the run that is going on. It shows no page of its own.
#include "DrillRegistry.h"
#include "Event.h"

namespace kv {

class TTestEvent : public TEvent {
    Q_OBJECT
public:
    using TEvent::TEvent;
    int Execute() override;
};

void RegisterTestDrill(DrillRegistry &registry);

}  // namespace kv
