model T
  // A scalar binding for an attribute of an array warns once per component;
  // with each it applies to every element silently.
  Real r[3](start = {0, 0, 0}, stateSelect = if e then StateSelect.always else StateSelect.avoid);
  Real q[2](start = 1);
  Real w[3](each stateSelect = StateSelect.avoid);
  parameter Boolean e = false;
  // Makes the run fail, so the queued messages are shown.
  Missing m;
end T;
