// Replaced by the OS helper functions.
