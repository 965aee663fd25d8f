#pragma once

namespace korva::webservices::soap {

class InvokableRegistry;
class RemotableTypeRegistry;

// The module's one instance of each registry, created on first use.
InvokableRegistry &InvRegistry();
RemotableTypeRegistry &RemTypeRegistry();

} // namespace korva::webservices::soap
