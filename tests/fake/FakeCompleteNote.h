#pragma once

#include <string>

#include <Types_types.h>

// A note in which every field of the note, its attributes, its resources and their attributes, of every Data
// and of every LazyMap is set, with a recognition text that holds dates and times. For proving that a client
// sends such a note back without losing or changing anything.
evernote::edam::Note CompleteNote(const std::string& guid);
