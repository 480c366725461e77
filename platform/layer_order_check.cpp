// Linked with one layer's whole library and the layers below it: the link
// succeeds only while no layer calls up into one above it.
int main() { return 0; }
