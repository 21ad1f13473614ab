# The C++ files of the work tree, tracked or new, and the clang-format version the tree is
# formatted with. Sourced by scripts/format and scripts/check-format.
project_clang_format_version=14
format_files=()
while IFS= read -r -d '' file; do
  [ -e "$file" ] && format_files+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
