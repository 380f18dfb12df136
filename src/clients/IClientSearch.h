#pragma once

// What the client-search control tells the dialog that hosts it. The host
// reads the chosen client from the control (MadeBy, ShortName) in these calls.
class IClientSearch {
public:
    virtual ~IClientSearch() = default;
    // A client row was double-clicked; MadeBy and ShortName are set.
    virtual void doubleClick() = 0;
    // A client row was clicked.
    virtual void singleClick() = 0;
};
