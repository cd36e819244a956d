// What window tests need that the class layer does not offer: a user who
// answers modal message boxes, and waiting until the toolkit has shown and
// painted what it was told. WindowTestSupport.cpp beside it holds what does
// not depend on the toolkit; each backend's folder supplies the rest (the
// last part of this file): qt/QtWindowTestSupport.cpp and
// win32/Win32WindowTestSupport.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

// Answers every modal message box that opens while it exists, as a user
// would: notes the box, runs `whileOpen` (inside the box's own message
// loop), then presses OK.
class ModalAnswerer {
public:
    struct Seen {
        std::string caption;
        std::string text;
        bool formShown;  // was a form already on screen?
    };

    explicit ModalAnswerer(std::function<void()> whileOpen = {});
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    const std::vector<Seen>& seen() const;

    // The backend's watch over this thread's message boxes: it notes each
    // box once in `seen`, then, from the box's own message loop, runs
    // `whileOpen` and presses OK.
    struct Watch {
        virtual ~Watch() = default;
        std::function<void()> whileOpen;
        std::vector<Seen> seen;
    };

private:
    std::unique_ptr<Watch> watch_;
};

// Lets the toolkit deliver what is pending: posted messages, layouts and
// the paints they cause, zero-delay timers.
void Settle();

// ---- supplied by each backend ----

// Starts the watch over modal message boxes; it ends when destroyed.
std::unique_ptr<ModalAnswerer::Watch> WatchModalBoxes();

// One round of delivering what is pending; Settle runs two.
void DeliverPending();

// Shows the form, waits until it is on screen, and settles.
void ShowAndSettle(TForm& form);

// Handles messages until `done` holds or `timeoutMs` have passed; returns
// whether it holds.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
