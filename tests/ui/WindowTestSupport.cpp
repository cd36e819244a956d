#include "WindowTestSupport.h"

#include <utility>

ModalAnswerer::ModalAnswerer(std::function<void()> whileOpen) : watch_(WatchModalBoxes())
{
    watch_->whileOpen = std::move(whileOpen);
}

ModalAnswerer::~ModalAnswerer() = default;

const std::vector<ModalAnswerer::Seen>& ModalAnswerer::seen() const
{
    return watch_->seen;
}

void Settle()
{
    // Twice: what the first round delivers may post more (a layout, then its paint).
    for (int round = 0; round < 2; ++round)
        DeliverPending();
}
