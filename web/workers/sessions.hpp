// The sessions the page holds open between its requests, each by its
// number (from 1), until it closes them (tarvelin_open, tarvelin_close).
#pragma once

#include "session.hpp"

#include <cstdint>

namespace tarvelin::web {

// The session opened as number; none where it is not open.
session* held_session(std::uint32_t opened);

}  // namespace tarvelin::web
