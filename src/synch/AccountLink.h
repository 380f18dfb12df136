#pragma once

class AppContext;

// Links the open database to an online account (establishment id and
// password stored in the setup table). False when the user cancelled.
bool linkAccount(AppContext& main);
