// What a rendering does around every library call: the call blocks the dialog's thread, so the
// rendering shows that it waits and drops the input made meanwhile.
#pragma once

class ICallSignal {
public:
    virtual ~ICallSignal() = default;
    virtual void CallBegins() = 0;
    virtual void CallEnds() = 0;
};
