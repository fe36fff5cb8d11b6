// Empty: the header under test comes in by -include.
