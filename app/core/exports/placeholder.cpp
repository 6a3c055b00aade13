// Keeps the library non-empty while its area is being built.
