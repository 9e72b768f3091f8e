# Writes D_res.plt from whole.plt: "SET:N:TEXT" replaces the N-th data line
# of data set SET by TEXT, "twice" appends a second data set x, "whole"
# copies the file as it is.
case "$1" in
  whole) cp whole.plt D_res.plt ;;
  twice) { cat whole.plt; awk '/^DataSet: x$/ { inside = 1 } inside' whole.plt; } > D_res.plt ;;
  *)
    set=${1%%:*}; rest=${1#*:}; n=${rest%%:*}; text=${rest#*:}
    awk -v set="DataSet: $set" -v n="$n" -v text="$text" '
      $0 == set { inside = 1; k = 0; print; next }
      /^DataSet:/ { inside = 0 }
      inside { k++; if (k == n) { print text; next } }
      { print }' whole.plt > D_res.plt ;;
esac
