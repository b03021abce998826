// The yardstick for the benchmark: a console program that does nothing, built like mirdal.exe, so
// the difference between the two is the probe's own cost under Wine.
int main() { return 0; }
