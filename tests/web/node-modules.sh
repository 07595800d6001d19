# Installs playwright-core from the pinned lock file into a folder ($1),
# unless that folder holds this very lock file's install already.
# Sourced by tests/web/run.sh and bench/web/run.sh.
install_node_modules() {
  local node_dir=$1 lock_dir
  lock_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  if [[ -f "$node_dir/.installed" ]] && cmp -s "$lock_dir/package-lock.json" "$node_dir/package-lock.json"; then
    return 0
  fi
  local started=$SECONDS
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$lock_dir/package.json" "$lock_dir/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  touch "$node_dir/.installed"
  echo "-- playwright-core installed in $((SECONDS - started)) s"
}
