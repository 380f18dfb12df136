#pragma once

class AppContext;

// The Clients menu of the main window.
void showClientMaintenance(AppContext& main);  // Clients > Client Search
void showClientHistory(AppContext& main);      // Clients > Client History
void showClientRetire(AppContext& main);       // Clients > Client Retire
