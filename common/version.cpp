// The program version both programs report.
extern const char* const drel_version = "0.1";
