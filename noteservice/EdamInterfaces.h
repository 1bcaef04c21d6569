#pragma once

#include <memory>

#include <NoteStore.h>
#include <UserStore.h>

// The note service's structures and clients as the rest of the system holds them: shared, so that a note or
// a user stays valid as long as anyone uses it.
using INote = std::shared_ptr<evernote::edam::Note>;
using IUser = std::shared_ptr<evernote::edam::User>;
using INotesMetadataList = std::shared_ptr<evernote::edam::NotesMetadataList>;
using INoteStore = std::shared_ptr<evernote::edam::NoteStoreIf>;
using IUserStore = std::shared_ptr<evernote::edam::UserStoreIf>;
