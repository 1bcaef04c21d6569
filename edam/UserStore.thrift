// The user-store service: the signed-in user.
// Field ids, types and requiredness follow the note service's published interface exactly: a field left
// out here would be dropped from every structure that Tempril receives and sends back.

namespace cpp evernote.edam

include "Types.thrift"
include "Errors.thrift"

service UserStore {
  Types.User getUser(1: string authenticationToken)
    throws (1: Errors.EDAMUserException userException, 2: Errors.EDAMSystemException systemException)
}
