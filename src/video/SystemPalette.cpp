// PLACEHOLDER: palette.
namespace zarvex {}
