// Writes a drawing read by LibreDWG (its database form) as DXF for the drawing kit: header values, line
// types, layers, text styles, the active view, blocks and entities. Texts are ASCII with \U+XXXX escapes,
// so the file reads the same under any code page; value lines stay within the 1000 bytes the kit's DXF
// reader takes. Entities of kinds the kit has no use for are counted in `skipped`, never dropped silently.

// Line weights are stored as an index; 29, 30 and 31 are "by layer", "by block" and "default".
const WEIGHTS = [0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211];
const SPECIAL_WEIGHTS = { 29: -1, 30: -2, 31: -3 };
const MAX_VALUE = 1000;
const DEG = 180 / Math.PI;
const DWG_LWPOLYLINE_CLOSED = 512;  // DWG keeps "closed" in bit 512, DXF in bit 1

function weight(index) {
  if (index === undefined || index === null) return -1;
  return SPECIAL_WEIGHTS[index] ?? WEIGHTS[index] ?? -3;
}

function escape(text) {
  return String(text ?? '')
    .replace(/[\r\n]+/g, ' ')
    .replace(/[^\x20-\x7e]/g, (c) => `\\U+${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}`);
}

const PLAIN = /^[\x20-\x7e]*$/;

// Pieces of a text whose escaped form stays within MAX_VALUE bytes each.
function pieces(text) {
  if (typeof text === 'string' && text.length <= MAX_VALUE && PLAIN.test(text))
    return [text];  // most texts: nothing to escape or cut
  const out = [];
  let piece = '';
  for (const c of String(text ?? '')) {
    const next = piece + escape(c);
    if (next.length > MAX_VALUE) {
      out.push(piece);
      piece = escape(c);
    } else {
      piece = next;
    }
  }
  out.push(piece);
  return out;
}

function number(v) {
  const n = Number(v ?? 0);
  return Number.isFinite(n) ? String(n) : '0';
}

const CODES = [];  // group codes as written, right-aligned in three places

class Out {
  constructor() { this.lines = []; }
  pair(code, value) { this.lines.push(CODES[code] ??= String(code).padStart(3, ' '), String(value)); }
  num(code, value) { this.pair(code, number(value)); }
  text(code, value) { this.pair(code, pieces(value)[0]); }
  point(code, p, withZ = true) {
    this.num(code, p?.x);
    this.num(code + 10, p?.y);
    if (withZ) this.num(code + 20, p?.z);
  }
  toString() { return this.lines.join('\r\n') + '\r\n'; }
}

// Drawings before R13 may give no handles: theirs are 0.
const isHandle = (h) => Boolean(h) && h !== '0';

function common(o, e, type) {
  o.pair(0, type);
  if (isHandle(e.handle)) o.pair(5, e.handle);
  if (isHandle(e.owner)) o.pair(330, e.owner);  // a vertex's polyline, an attribute's insert
  if (e.isInPaperSpace) o.pair(67, 1);
  o.text(8, e.layer || '0');
  if (e.lineType) o.text(6, e.lineType);
  if (e.colorIndex !== undefined && e.colorIndex !== 256) o.pair(62, e.colorIndex);
  if (Number.isInteger(e.color)) o.pair(420, e.color & 0xffffff);  // a true colour, beside its nearest index
  o.pair(370, weight(e.lineweight));
  if (e.isVisible === false) o.pair(60, 1);
  o.pair(100, 'AcDbEntity');
}

function textBase(o, t, verticalCode, secondClass) {
  o.point(10, t.startPoint);
  o.num(40, t.textHeight);
  o.text(1, t.text);
  o.num(50, (t.rotation ?? 0) * DEG);
  o.num(41, t.xScale ?? 1);
  o.num(51, (t.obliqueAngle ?? 0) * DEG);
  o.text(7, t.styleName || 'Standard');
  if (t.generationFlag) o.pair(71, t.generationFlag);
  if (t.halign) o.pair(72, t.halign);
  if (t.halign || t.valign) o.point(11, t.endPoint);
  o.pair(100, secondClass);
  if (t.valign) o.pair(verticalCode, t.valign);
}

function vertexFlags(closed) { return closed ? 1 : 0; }

const list = (v) => (Array.isArray(v) ? v : []);
const xy = (p) => p?.point ?? p;  // a point, or a point with a weight or bulge beside it

// A hatch edge: line, circular arc, elliptic arc or spline; angles are radians in the database form.
function hatchEdge(o, edge) {
  o.pair(72, edge.type);
  if (edge.type === 1) { o.point(10, edge.start, false); o.point(11, edge.end, false); return; }
  if (edge.type === 2 || edge.type === 3) {
    o.point(10, edge.center, false);
    if (edge.type === 3) { o.point(11, edge.end, false); o.num(40, edge.lengthOfMinorAxis); } else o.num(40, edge.radius);
    o.num(50, (edge.startAngle ?? 0) * DEG); o.num(51, (edge.endAngle ?? 0) * DEG); o.pair(73, edge.isCCW ? 1 : 0);
    return;
  }
  const knots = list(edge.knots), controls = list(edge.controlPoints), fit = list(edge.fitDatum);
  const rational = controls.some((c) => (c.weight ?? c.w ?? 1) !== 1);
  o.pair(94, edge.degree ?? 3); o.pair(73, rational ? 1 : 0); o.pair(74, edge.isPeriodic ? 1 : 0);
  o.pair(95, knots.length); o.pair(96, controls.length);
  for (const k of knots) o.num(40, k);
  for (const c of controls) { o.point(10, xy(c), false); if (rational) o.num(42, c.weight ?? c.w ?? 1); }
  o.pair(97, fit.length);
  for (const p of fit) o.point(11, xy(p), false);
  if (fit.length) { o.point(12, edge.startTangent ?? {}, false); o.point(13, edge.endTangent ?? {}, false); }
}

function hatchPath(o, path) {
  const flag = path.boundaryPathTypeFlag ?? 0;
  o.pair(92, flag);
  if (flag & 2) {
    const vertices = list(path.vertices);
    o.pair(72, path.hasBulge ? 1 : 0); o.pair(73, path.isClosed === false ? 0 : 1); o.pair(93, vertices.length);
    for (const v of vertices) { o.point(10, v, false); if (path.hasBulge) o.num(42, v.bulge); }
  } else {
    const edges = list(path.edges).filter((edge) => edge && edge.type >= 1 && edge.type <= 4);
    o.pair(93, edges.length);
    for (const edge of edges) hatchEdge(o, edge);
  }
  o.pair(97, 0);
}

// Pattern lines are kept as the drawing placed them (scale and angle applied).
function hatchPattern(o, e) {
  const lines = list(e.definitionLines);
  o.num(52, (e.patternAngle ?? 0) * DEG); o.num(41, e.patternScale ?? 1); o.pair(77, 0); o.pair(78, lines.length);
  for (const l of lines) {
    const dashes = list(l.dashLengths);
    o.num(53, (l.angle ?? 0) * DEG); o.num(43, l.base?.x); o.num(44, l.base?.y); o.num(45, l.offset?.x); o.num(46, l.offset?.y);
    o.pair(79, dashes.length);
    for (const d of dashes) o.num(49, d);
  }
}

function hatchGradient(o, e) {
  const colours = list(e.gradientColors);
  o.pair(450, 1); o.pair(451, 0); o.pair(452, e.gradientColorFlag ?? 0); o.pair(453, colours.length);
  o.num(460, e.gradientRotation ?? 0); o.num(461, e.gradientDefinition ?? 0); o.num(462, e.colorTint ?? 0);
  for (const [i, c] of colours.entries()) {
    o.num(463, i); o.pair(63, c.colorIndex ?? 7); o.pair(421, Number(c.rgb ?? c.color?.rgb ?? 0) & 0xffffff);
  }
  o.text(470, e.gradientName || 'LINEAR');
}

// IMAGE and WIPEOUT: the frame in pixels placed by the insertion point and pixel vectors; an image also names
// its IMAGEDEF (the raster file).
function raster(o, e, subclass, clip) {
  o.pair(100, subclass); o.pair(90, e.version ?? 0); o.point(10, e.position); o.point(11, e.uPixel); o.point(12, e.vPixel);
  o.point(13, e.imageSize, false);
  if (e.imageDefHandle) o.pair(340, e.imageDefHandle);
  o.pair(70, e.flags ?? 7); o.pair(280, e.clipping ?? 0);
  o.pair(281, e.brightness ?? 50); o.pair(282, e.contrast ?? 50); o.pair(283, e.fade ?? 0);
  o.pair(71, e.clippingBoundaryType ?? 1); o.pair(91, clip.length);
  for (const p of clip) o.point(14, p, false);
}

// The database form reads an image's clip boundary, two numbers a vertex, as points of three: the numbers
// in order, paired again.
function imageClip(e) {
  const count = Math.max(0, Math.trunc(Number(e.countBoundaryPoints) || 0));
  const numbers = list(e.clippingBoundaryPath).flatMap((p) => [p?.x, p?.y, p?.z]).slice(0, 2 * count);
  const clip = [];
  for (let i = 0; i + 1 < numbers.length; i += 2) clip.push({ x: numbers[i], y: numbers[i + 1] });
  return clip;
}

// Before R2007 the database form reads a multileader's text as UTF-16 where the drawing holds code-page bytes:
// the units' bytes, decoded as the drawing's code page, give the text back.
const CODE_PAGES = { ANSI_932: 'shift_jis', ANSI_936: 'gbk', ANSI_949: 'euc-kr', ANSI_950: 'big5' };
function codePageText(text, codePage) {
  const bytes = [];
  for (const c of String(text ?? '')) {
    const unit = c.charCodeAt(0);
    bytes.push(unit & 0xff, unit >> 8);
  }
  while (bytes.length && bytes[bytes.length - 1] === 0) bytes.pop();
  const label = CODE_PAGES[codePage] ?? (/^ANSI_125\d$/.test(codePage ?? '') ? `windows-${codePage.slice(5)}` : 'windows-1252');
  return new TextDecoder(label).decode(new Uint8Array(bytes));
}

// Colours as a multileader packs them: by layer and by block.
const BY_LAYER = 0xc0000000 | 0, BY_BLOCK = 0xc1000000 | 0;

// MULTILEADER: its context (content, then each leader with its lines) and the style values it overrides; the
// style, line type, arrowhead and text style by their handles (where the drawing holds them).
// The block content names its block by the block record's handle, which the BLOCK_RECORD table carries.
function multileader(o, e, ctx) {
  const block = e.blockContent ?? {};
  o.pair(100, 'AcDbMLeader'); o.pair(270, 2); o.pair(300, 'CONTEXT_DATA{');
  o.num(40, e.contentScale ?? 1); o.point(10, e.contentBasePosition); o.num(41, e.textHeight); o.num(140, e.arrowheadSize);
  o.num(145, e.landingGap); o.pair(174, e.textLeftAttachmentType ?? 1); o.pair(175, e.textRightAttachmentType ?? 1);
  o.pair(176, e.textAlignmentType ?? 0); o.pair(177, 0); o.pair(290, e.hasMText ? 1 : 0);
  if (e.hasMText) {
    const parts = pieces(ctx.unicode ? e.textContent : codePageText(e.textContent, ctx.codePage));
    const text = e.contextText ?? {};
    o.pair(304, parts[0]); o.point(11, e.normal ?? { x: 0, y: 0, z: 1 });
    if (ctx.handles.has(text.styleId)) o.pair(340, text.styleId);
    o.point(12, e.textAnchor); o.point(13, e.textDirection ?? { x: 1, y: 0, z: 0 });
    o.num(42, e.textRotation); o.num(43, e.textWidth); o.num(44, 0); o.num(45, e.textLineSpacingFactor ?? 1);
    o.pair(170, e.textLineSpacingStyle ?? 1); o.pair(90, text.color ?? e.textColor ?? BY_BLOCK);
    o.pair(171, text.alignment || e.textAttachmentPoint || 1); o.pair(172, e.textFlowDirection ?? 1);
    o.pair(91, e.textBackgroundColor ?? BY_LAYER); o.num(141, e.textBackgroundScaleFactor ?? 1.5);
    o.pair(92, e.textBackgroundTransparency ?? 0); o.pair(291, e.textBackgroundColorOn ? 1 : 0); o.pair(292, e.textFillOn ? 1 : 0);
    o.pair(173, e.textColumnType ?? 0); o.pair(293, e.textUseAutoHeight ? 1 : 0); o.num(142, e.textColumnWidth);
    o.num(143, e.textColumnGutterWidth); o.pair(294, e.textColumnFlowReversed ? 1 : 0); o.pair(295, e.textUseWordBreak ? 1 : 0);
  }
  const blockId = block.blockContentId || e.blockContentId;
  o.pair(296, e.hasBlock && blockId ? 1 : 0);
  if (e.hasBlock && blockId) {
    o.pair(341, blockId); o.point(14, block.normal ?? { x: 0, y: 0, z: 1 }); o.point(15, block.position ?? e.contentBasePosition);
    o.point(16, block.scale ?? e.blockContentScale ?? { x: 1, y: 1, z: 1 }); o.num(46, block.rotation ?? e.blockContentRotation);
    o.pair(93, block.color ?? e.blockContentColor ?? BY_BLOCK);
    const matrix = list(block.transformationMatrix);
    for (let i = 0; i < 16; ++i) o.num(47, matrix[i] ?? (i % 5 === 0 ? 1 : 0));
  }
  o.point(110, e.planeOrigin); o.point(111, e.planeXAxisDirection ?? { x: 1, y: 0, z: 0 });
  o.point(112, e.planeYAxisDirection ?? { x: 0, y: 1, z: 0 }); o.pair(297, e.planeNormalReversed ? 1 : 0);
  for (const leader of list(e.leaderSections)) {
    o.pair(302, 'LEADER{'); o.pair(290, leader.lastLeaderLinePointSet === false ? 0 : 1); o.pair(291, leader.doglegVectorSet ? 1 : 0);
    o.point(10, leader.lastLeaderLinePoint); o.point(11, leader.doglegVector ?? { x: 1, y: 0, z: 0 });
    o.pair(90, leader.leaderBranchIndex ?? 0); o.num(40, leader.doglegLength);
    for (const line of list(leader.leaderLines)) {
      o.pair(304, 'LEADER_LINE{');
      for (const v of list(line.vertices)) o.point(10, v);
      o.pair(91, line.leaderLineIndex ?? 0); o.pair(305, '}');
    }
    o.pair(271, 0); o.pair(303, '}');
  }
  o.pair(272, 9); o.pair(273, 9); o.pair(301, '}');
  const handle = (code, id) => { if (ctx.handles.has(id)) o.pair(code, id); };
  handle(340, e.leaderStyleId);
  o.pair(90, e.propertyOverrideFlag ?? 0); o.pair(170, e.leaderLineType ?? 1); o.pair(91, e.leaderLineColor ?? BY_BLOCK);
  handle(341, e.leaderLineTypeId);
  o.pair(171, e.leaderLineWeight ?? -2); o.pair(290, e.landingEnabled === false ? 0 : 1); o.pair(291, e.doglegEnabled === false ? 0 : 1);
  o.num(41, e.doglegLength); handle(342, e.arrowheadId); o.num(42, e.arrowheadSize); o.pair(172, e.contentType ?? (e.hasBlock ? 1 : 2));
  handle(343, e.textStyleId);
  o.pair(173, e.textLeftAttachmentType ?? 1); o.pair(95, e.textRightAttachmentType ?? 1); o.pair(174, e.textAngleType ?? 1);
  o.pair(175, e.textAlignmentType ?? 0); o.pair(92, e.textColor ?? BY_BLOCK); o.pair(292, e.textFrameEnabled ? 1 : 0);
  if (e.hasBlock && blockId) o.pair(344, blockId);
  o.pair(93, e.blockContentColor ?? BY_BLOCK); o.point(10, e.blockContentScale ?? { x: 1, y: 1, z: 1 });
  o.num(43, e.blockContentRotation); o.pair(176, e.blockContentConnectionType ?? 0); o.pair(293, 0);
  o.pair(294, e.textDirectionNegative ? 1 : 0); o.pair(178, e.textAlignInIPE ?? 0); o.pair(179, e.textAttachmentPoint ?? 1);
  o.num(45, 1); o.pair(271, e.textAttachmentDirection ?? 0); o.pair(272, attachment(e.bottomTextAttachmentDirection));
  o.pair(273, attachment(e.topTextAttachmentDirection));
}

// A multileader's top or bottom text attachment: 9 (centre) or 10 (underline and centre). The database form
// gives what the drawing's release does not hold as whatever its memory held.
const attachment = (value) => (value === 10 ? 10 : 9);


const WRITERS = {
  LINE(o, e) { o.pair(100, 'AcDbLine'); o.point(10, e.startPoint); o.point(11, e.endPoint); },
  CIRCLE(o, e) { o.pair(100, 'AcDbCircle'); o.point(10, e.center); o.num(40, e.radius); },
  ARC(o, e) {
    o.pair(100, 'AcDbCircle'); o.point(10, e.center); o.num(40, e.radius); o.pair(100, 'AcDbArc'); o.num(50, e.startAngle * DEG); o.num(51, e.endAngle * DEG); },
  POINT(o, e) { o.pair(100, 'AcDbPoint'); o.point(10, e.position); },
  ELLIPSE(o, e) {
    o.pair(100, 'AcDbEllipse'); o.point(10, e.center); o.point(11, e.majorAxisEndPoint); o.num(40, e.axisRatio);
    o.num(41, e.startAngle); o.num(42, e.endAngle);
  },
  LWPOLYLINE(o, e) {
    const vertices = e.vertices ?? [];
    o.pair(100, 'AcDbPolyline');
    o.pair(90, vertices.length);
    o.pair(70, (e.flag ?? 0) & DWG_LWPOLYLINE_CLOSED ? 1 : 0);
    if (e.constantWidth) o.num(43, e.constantWidth);
    if (e.elevation) o.num(38, e.elevation);
    for (const v of vertices) {
      o.num(10, v.x); o.num(20, v.y);
      if (v.startWidth || v.endWidth) { o.num(40, v.startWidth); o.num(41, v.endWidth); }
      if (v.bulge) o.num(42, v.bulge);
    }
  },
  SPLINE(o, e) {
    const knots = e.knots ?? [], control = e.controlPoints ?? [], fit = e.fitPoints ?? [], weights = e.weights ?? [];
    o.pair(100, 'AcDbSpline'); o.pair(70, e.flag ?? 0); o.pair(71, e.degree ?? 3);
    o.pair(72, knots.length); o.pair(73, control.length); o.pair(74, fit.length);
    for (const k of knots) o.num(40, k);
    if (weights.length === control.length) for (const w of weights) o.num(41, w);
    for (const p of control) o.point(10, p);
    for (const p of fit) o.point(11, p);
  },
  SOLID(o, e) { o.pair(100, 'AcDbTrace'); o.point(10, e.corner1); o.point(11, e.corner2); o.point(12, e.corner3); o.point(13, e.corner4 ?? e.corner3); },
  TEXT(o, e) { o.pair(100, 'AcDbText'); textBase(o, e, 73, 'AcDbText'); },
  MTEXT(o, e) {
    o.pair(100, 'AcDbMText'); o.point(10, e.insertionPoint); o.num(40, e.textHeight); o.num(41, e.rectWidth);
    o.pair(71, e.attachmentPoint || 1); o.pair(72, e.drawingDirection || 1);
    const parts = pieces(e.text);
    for (const p of parts.slice(0, -1)) o.pair(3, p);
    o.pair(1, parts[parts.length - 1]);
    o.text(7, e.styleName || 'Standard');
    o.num(50, (e.rotation ?? 0) * DEG);
    if (e.lineSpacing) o.num(44, e.lineSpacing);
  },
  ATTDEF(o, e) {
    o.pair(100, 'AcDbText'); textBase(o, e.text ?? {}, 74, 'AcDbAttributeDefinition'); o.text(3, e.prompt); o.text(2, e.tag); o.pair(70, e.flags ?? 0); },
  SHAPE(o, e) {
    o.pair(100, 'AcDbShape'); o.point(10, e.insertionPoint); o.num(40, e.size); o.text(2, e.styleName); o.num(50, (e.rotation ?? 0) * DEG);
    o.num(41, e.xScale ?? 1);
  },
  HATCH(o, e) {
    const paths = list(e.boundaryPaths), solid = e.solidFill === 1 || e.gradientFlag === 1;
    o.pair(100, 'AcDbHatch'); o.point(10, { x: 0, y: 0, z: e.elevation ?? 0 });
    o.point(210, e.extrusionDirection ?? { x: 0, y: 0, z: 1 });
    o.text(2, e.patternName || (solid ? 'SOLID' : 'USER')); o.pair(70, solid ? 1 : 0); o.pair(71, e.associativity ? 1 : 0);
    o.pair(91, paths.length);
    for (const path of paths) hatchPath(o, path);
    o.pair(75, e.hatchStyle ?? 0); o.pair(76, e.patternType ?? 1);
    if (!solid) hatchPattern(o, e);
    o.num(47, e.pixelSize ?? 0);
    const seeds = list(e.seedPoints);
    o.pair(98, seeds.length);
    for (const p of seeds) o.point(10, p, false);
    if (e.gradientFlag === 1) hatchGradient(o, e);
  },
  '3DFACE'(o, e) {
    o.pair(100, 'AcDbFace'); o.point(10, e.corner1); o.point(11, e.corner2); o.point(12, e.corner3); o.point(13, e.corner4 ?? e.corner3);
    o.pair(70, e.flag ?? 0);
  },
  TOLERANCE(o, e) {
    o.pair(100, 'AcDbFcf'); o.text(3, e.styleName || 'Standard'); o.point(10, e.insertionPoint); o.text(1, e.text);
    o.point(210, e.extrusionDirection ?? { x: 0, y: 0, z: 1 }); o.point(11, e.xAxisDirection ?? { x: 1, y: 0, z: 0 });
  },
  MLINE(o, e, ctx) {
    const vertices = list(e.vertices);
    const lines = Math.max(0, ...vertices.map((v) => list(v.lines).length));
    o.pair(100, 'AcDbMline'); o.text(2, mlineStyleName(e, ctx));
    if (isHandle(e.styleHandle)) o.pair(340, e.styleHandle);
    o.num(40, e.scale ?? 1); o.pair(70, e.justification ?? 0);
    o.pair(71, e.flags ?? 1); o.pair(72, vertices.length); o.pair(73, lines); o.point(10, e.startPoint);
    o.point(210, e.extrusionDirection ?? { x: 0, y: 0, z: 1 });
    for (const v of vertices) {
      o.point(11, v.vertex); o.point(12, v.vertexDirection); o.point(13, v.miterDirection);
      for (let i = 0; i < lines; ++i) {
        const line = list(v.lines)[i] ?? {};
        const params = list(line.segmentParams), fills = list(line.areaFillParams);
        o.pair(74, params.length);
        for (const p of params) o.num(41, p);
        o.pair(75, fills.length);
        for (const p of fills) o.num(42, p);
      }
    }
  },
  XLINE(o, e) { o.pair(100, 'AcDbXline'); o.point(10, e.firstPoint); o.point(11, e.unitDirection); },
  RAY(o, e) { o.pair(100, 'AcDbRay'); o.point(10, e.firstPoint); o.point(11, e.unitDirection); },
  WIPEOUT(o, e) { raster(o, e, 'AcDbWipeout', list(e.clippingBoundaryPath)); },
  IMAGE(o, e) { raster(o, e, 'AcDbRasterImage', imageClip(e)); },
  MULTILEADER: multileader,
  LEADER(o, e) {
    const vertices = e.vertices ?? [];
    o.pair(100, 'AcDbLeader'); o.text(3, e.styleName || 'Standard'); o.pair(71, e.isArrowheadEnabled ? 1 : 0); o.pair(72, e.isSpline ? 1 : 0);
    o.pair(76, vertices.length);
    for (const p of vertices) o.point(10, p);
  },
  VIEWPORT(o, e) {
    o.pair(100, 'AcDbViewport'); o.point(10, e.viewportCenter); o.num(40, e.width); o.num(41, e.height);
    o.pair(68, e.viewportId === 1 || !(e.statusBitFlags & 0x20000) ? 1 : -1); o.pair(69, e.viewportId ?? 2);
    o.point(12, e.displayCenter, false); o.point(13, e.snapBase, false); o.point(14, e.snapSpacing, false);
    o.point(15, e.gridSpacing, false); o.point(16, e.viewDirection); o.point(17, e.targetPoint); o.num(42, e.perspectiveLensLength);
    o.num(43, e.frontClipZ); o.num(44, e.backClipZ); o.num(45, e.viewHeight); o.num(50, (e.snapAngle ?? 0) * DEG);
    o.num(51, (e.viewTwistAngle ?? 0) * DEG); o.pair(72, e.circleZoomPercent ?? 1000); o.pair(90, e.statusBitFlags ?? 0);
    o.text(1, e.sheetName ?? ''); o.pair(281, e.renderMode ?? 0); o.pair(71, e.ucsPerViewport ?? 1); o.pair(74, 0);
    o.point(110, e.ucsOrigin); o.point(111, e.ucsXAxis ?? { x: 1, y: 0, z: 0 }); o.point(112, e.ucsYAxis ?? { x: 0, y: 1, z: 0 });
    o.pair(79, e.orthographicType ?? 0); o.num(146, e.elevation);
  },
  ARC_DIMENSION(o, e) {
    o.pair(100, 'AcDbDimension'); o.text(2, e.name); o.point(10, e.definitionPoint); o.point(11, { ...e.textPoint, z: 0 });
    o.pair(70, 5 | 32 | (e.userTextPosition ? 128 : 0)); o.pair(71, e.attachment || 5); o.num(42, e.measurement);
    o.text(1, e.text); o.text(3, e.styleName || 'Standard');
    o.pair(100, 'AcDbArcDimension'); o.point(13, e.xline1); o.point(14, e.xline2); o.point(15, e.center);
    o.pair(70, e.isPartial ? 1 : 0); o.num(40, e.startParameter); o.num(41, e.endParameter); o.pair(71, e.hasLeader ? 1 : 0);
    o.point(16, e.leader1); o.point(17, e.leader2);
  },
  DIMENSION(o, e) {
    o.pair(100, 'AcDbDimension'); o.text(2, e.name); o.point(10, e.definitionPoint); o.point(11, { ...e.textPoint, z: 0 });
    o.pair(70, e.dimensionType ?? 0); o.text(1, e.text ?? ''); o.text(3, e.styleName || 'Standard');
    if (e.measurement !== undefined) o.num(42, e.measurement);
    if (e.insertionPoint) o.point(12, { ...e.insertionPoint, z: 0 });
    for (const [code, key] of [[13, 'subDefinitionPoint1'], [14, 'subDefinitionPoint2'], [15, 'centerPoint'], [16, 'arcPoint']])
      if (e[key]) o.point(code, e[key]);
    if (e.rotationAngle) o.num(50, e.rotationAngle * DEG);
  },
};
WRITERS.TRACE = WRITERS.SOLID;
const MODELERS = new Set(['REGION', 'BODY', '3DSOLID']);  // written with their ACIS text, where LibreDWG gives it
for (const kind of MODELERS) WRITERS[kind] = modeler;

// The kinds of POLYLINE: subclass, vertex subclass and the flags each sets on the polyline and its vertices.
const POLYLINES = {
  POLYLINE2D: ['AcDb2dPolyline', 'AcDb2dVertex', 0, 0],
  POLYLINE3D: ['AcDb3dPolyline', 'AcDb3dPolylineVertex', 8, 32],
  POLYFACE: ['AcDbPolyFaceMesh', 'AcDbPolyFaceMeshVertex', 64, 0],
  POLYMESH: ['AcDbPolygonMesh', 'AcDbPolygonMeshVertex', 16, 0],
};

// A polyline with its vertices; a polyface mesh's faces are vertices with the numbers of their corners.
function polyline(o, e, kind, ctx) {
  const [subclass, vertexClass, flag, vertexFlag] = POLYLINES[kind];
  common(o, e, 'POLYLINE');
  o.pair(100, subclass);
  o.pair(66, 1);
  o.point(10, { x: 0, y: 0, z: e.elevation ?? 0 });
  o.pair(70, (e.flag ?? 0) | flag);
  if (e.counts) { o.pair(71, e.counts[0] ?? 0); o.pair(72, e.counts[1] ?? 0); }
  for (const v of e.vertices ?? []) {
    common(o, { ...v, layer: v.layer || e.layer, handle: v.handle || ctx.newHandle(), owner: e.handle }, 'VERTEX');
    if (v.faces) {
      o.pair(100, 'AcDbFaceRecord'); o.point(10, v); o.pair(70, v.flag ?? 128);
      v.faces.forEach((n, i) => { if (n) o.pair(71 + i, n); });
      continue;
    }
    o.pair(100, 'AcDbVertex'); o.pair(100, vertexClass);
    o.point(10, v);
    if (v.bulge) o.num(42, v.bulge);
    o.pair(70, (v.flag ?? 0) | vertexFlag);
  }
  common(o, { layer: e.layer, handle: ctx.newHandle(), owner: e.handle }, 'SEQEND');
}

// ACIS's text as DXF holds it: each character but the blank turned about (AutoCAD's own "encryption"), lines of
// at most 255 characters continued under group 3.
function satLines(sat) {
  const turn = (c) => {
    if (c === ' ') return ' ';
    if (c === '_') return '@';
    if (c === '@') return '_';
    const code = c.charCodeAt(0);
    if (code >= 0x41 && code <= 0x5e) return String.fromCharCode(0x9f - code) + (c === 'A' ? ' ' : '');
    return String.fromCharCode(code ^ 0x5f);
  };
  const lines = String(sat).split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines.map((line) => [...line].map(turn).join(''));
}

function modeler(o, e) {
  o.pair(100, 'AcDbModelerGeometry'); o.pair(70, 1);
  for (const line of satLines(e.sat))
    for (let at = 0; at === 0 || at < line.length; at += 255) o.text(at ? 3 : 1, line.slice(at, at + 255));
}

function insert(o, e, ctx) {
  const attribs = e.attribs ?? [];
  common(o, e, 'INSERT');
  o.pair(100, 'AcDbBlockReference');
  if (attribs.length) o.pair(66, 1);
  o.text(2, e.name);
  o.point(10, e.insertionPoint);
  o.num(41, e.xScale ?? 1); o.num(42, e.yScale ?? 1); o.num(43, e.zScale ?? 1);
  o.num(50, (e.rotation ?? 0) * DEG);
  if (!attribs.length) return;
  for (const a of attribs) {
    common(o, { ...a, owner: e.handle }, 'ATTRIB');
    o.pair(100, 'AcDbText');
    textBase(o, a.text ?? {}, 74, 'AcDbAttribute');
    o.text(2, a.tag);
    o.pair(70, a.flags ?? 0);
  }
  common(o, { layer: e.layer, handle: ctx.newHandle(), owner: e.handle }, 'SEQEND');
}

function entity(o, e, ctx) {
  if (e.type === 'INSERT') return insert(o, e, ctx);
  if (e.type === 'ATTRIB' && ctx.attribs.has(e.handle)) return;  // also listed on its own; written with its INSERT
  if (POLYLINES[e.type]) return polyline(o, e, e.type, ctx);
  if (e.type === 'POLYLINE') return polyline(o, e, e.flag & 64 ? 'POLYFACE' : 'POLYMESH', ctx);
  const write = WRITERS[e.type];
  if (!write || (MODELERS.has(e.type) && typeof e.sat !== 'string')) {
    ctx.skipped.set(e.type, (ctx.skipped.get(e.type) ?? 0) + 1);
    return;
  }
  common(o, e, e.type);
  write(o, e, ctx);
}

function header(o, db, version) {
  const h = db.header ?? {};
  o.pair(0, 'SECTION'); o.pair(2, 'HEADER');
  o.pair(9, '$ACADVER'); o.pair(1, version?.hdr || 'AC1015');
  o.pair(9, '$DWGCODEPAGE'); o.pair(3, h.DWGCODEPAGE || 'ANSI_936');
  for (const [name, code] of [['INSBASE', 10], ['EXTMIN', 10], ['EXTMAX', 10]])
    if (h[name]) { o.pair(9, `$${name}`); o.point(code, h[name]); }
  o.pair(9, '$MEASUREMENT'); o.pair(70, h.MEASUREMENT ?? 1);
  if (h.INSUNITS !== undefined) { o.pair(9, '$INSUNITS'); o.pair(70, h.INSUNITS); }
  o.pair(0, 'ENDSEC');
}

// A table under the handle of the drawing's own table object (its records' owner), or a new one.
function tableOf(o, name, entries, write, ctx) {
  o.pair(0, 'TABLE'); o.pair(2, name); o.pair(5, entries.find((r) => isHandle(r.ownerHandle))?.ownerHandle ?? ctx.newHandle());
  o.pair(70, entries.length);
  for (const r of entries) {
    o.pair(0, name);
    if (isHandle(r.handle)) o.pair(name === 'DIMSTYLE' ? 105 : 5, r.handle);
    o.text(2, r.name);
    write(r);
  }
  o.pair(0, 'ENDTAB');
}

// A dimension style's values by group code; colours are written by their index, DIMDSEP by its character's code.
const DIMSTYLE_TEXTS = [[3, 'DIMPOST'], [4, 'DIMAPOST'], [5, 'DIMBLK'], [6, 'DIMBLK1'], [7, 'DIMBLK2']];
const DIMSTYLE_NUMBERS = [
  [40, 'DIMSCALE'], [41, 'DIMASZ'], [42, 'DIMEXO'], [43, 'DIMDLI'], [44, 'DIMEXE'], [45, 'DIMRND'], [46, 'DIMDLE'],
  [47, 'DIMTP'], [48, 'DIMTM'], [140, 'DIMTXT'], [141, 'DIMCEN'], [142, 'DIMTSZ'], [143, 'DIMALTF'], [144, 'DIMLFAC'],
  [145, 'DIMTVP'], [146, 'DIMTFAC'], [147, 'DIMGAP'], [148, 'DIMALTRND'], [71, 'DIMTOL'], [72, 'DIMLIM'], [73, 'DIMTIH'],
  [74, 'DIMTOH'], [75, 'DIMSE1'], [76, 'DIMSE2'], [77, 'DIMTAD'], [78, 'DIMZIN'], [79, 'DIMAZIN'], [170, 'DIMALT'],
  [171, 'DIMALTD'], [172, 'DIMTOFL'], [173, 'DIMSAH'], [174, 'DIMTIX'], [175, 'DIMSOXD'], [176, 'DIMCLRD'],
  [177, 'DIMCLRE'], [178, 'DIMCLRT'], [179, 'DIMADEC'], [271, 'DIMDEC'], [272, 'DIMTDEC'], [273, 'DIMALTU'],
  [274, 'DIMALTTD'], [275, 'DIMAUNIT'], [276, 'DIMFRAC'], [277, 'DIMLUNIT'], [278, 'DIMDSEP'], [279, 'DIMTMOVE'],
  [280, 'DIMJUST'], [281, 'DIMSD1'], [282, 'DIMSD2'], [283, 'DIMTOLJ'], [284, 'DIMTZIN'], [285, 'DIMALTZ'],
  [286, 'DIMALTTZ'], [288, 'DIMUPT'], [289, 'DIMATFIT'],
];

function dimStyleValue(v) {
  if (typeof v === 'string') return v.charCodeAt(0) || 0;  // DIMDSEP: a character
  return typeof v === 'object' && v !== null ? v.index ?? 0 : v;
}

function dimStyle(o, d, styles) {
  o.pair(70, 0);
  for (const [code, key] of DIMSTYLE_TEXTS) if (d[key]) o.text(code, d[key]);
  for (const [code, key] of DIMSTYLE_NUMBERS) if (d[key] !== undefined && d[key] !== null) o.num(code, dimStyleValue(d[key]));
  const textStyle = Number.isInteger(d.DIMTXSTY) && d.DIMTXSTY > 0 ? d.DIMTXSTY.toString(16).toUpperCase() : '';
  if (styles.has(textStyle)) o.pair(340, textStyle);
}

// The dimension styles of the drawing, and one of the default values under each name an entity gives that the
// drawing lacks (a DIMENSION, ARC_DIMENSION, LEADER or TOLERANCE names its style).
function dimStyles(db, ctx) {
  const styles = [...(db.tables?.DIMSTYLE?.entries ?? [])];
  const known = new Set(styles.map((d) => String(d.name ?? '').toUpperCase()));
  for (const e of allEntities(db)) {
    const name = String(e.styleName || 'Standard');
    if (!['DIMENSION', 'ARC_DIMENSION', 'LEADER', 'TOLERANCE'].includes(e.type) || known.has(name.toUpperCase())) continue;
    known.add(name.toUpperCase());
    styles.push({ name, handle: ctx.newHandle() });
  }
  return styles;
}

function tables(o, db, ctx) {
  const t = db.tables ?? {};
  const entries = (name) => t[name]?.entries ?? [];
  const table = (name, records, write) => tableOf(o, name, records, write, ctx);
  o.pair(0, 'SECTION'); o.pair(2, 'TABLES');
  table('VPORT', entries('VPORT').filter((v) => v.name?.toUpperCase() === '*ACTIVE'), (v) => {
    o.pair(70, 0); o.point(12, v.center, false); o.num(40, v.viewHeight); o.num(41, v.aspectRatio ?? 1);
  });
  table('LTYPE', entries('LTYPE'), (l) => {
    const pattern = l.pattern ?? [];
    o.pair(70, l.standardFlag & ~64); o.text(3, l.description); o.pair(72, 65);
    o.pair(73, pattern.length); o.num(40, l.totalPatternLength);
    for (const p of pattern) { o.num(49, p.elementLength); o.pair(74, 0); }
  });
  table('LAYER', entries('LAYER'), (l) => {
    o.pair(70, (l.frozen ? 1 : 0) | (l.locked ? 4 : 0));
    const colour = Math.abs(l.colorIndex || 7);
    o.pair(62, l.off ? -colour : colour);
    o.text(6, l.lineType || 'Continuous');
    o.pair(290, l.plotFlag === 0 ? 0 : 1);
    o.pair(370, weight(l.lineweight));
  });
  table('STYLE', entries('STYLE'), (s) => {
    o.pair(70, s.standardFlag & ~64); o.num(40, s.fixedTextHeight); o.num(41, s.widthFactor || 1);
    o.num(50, (s.obliqueAngle ?? 0) * DEG); o.pair(71, s.textGenerationFlag ?? 0); o.num(42, s.lastHeight);
    o.text(3, s.font || 'txt'); o.text(4, s.bigFont ?? '');
  });
  const styles = new Set(entries('STYLE').map((s) => s.handle));
  table('DIMSTYLE', dimStyles(db, ctx), (d) => dimStyle(o, d, styles));
  // Under their handles, which a multileader's block is named by; a layout's names its LAYOUT.
  const layouts = new Set(list(db.objects?.LAYOUT).map((l) => l.handle));
  table('BLOCK_RECORD', entries('BLOCK_RECORD'), (b) => { if (layouts.has(b.layout)) o.pair(340, b.layout); });
  o.pair(0, 'ENDSEC');
}

// The layouts' block records: model space, the paper space of the active layout ("*Paper_Space", whose
// entities are the ENTITIES section's with model space's) and those of the other layouts ("*Paper_Space0", ...,
// whose entities are their blocks').
function layoutBlocks(db) {
  const records = db.tables?.BLOCK_RECORD?.entries ?? [];
  const named = (pattern) => records.filter((b) => pattern.test(b.name ?? '')).map((b) => b.handle);
  return { model: named(/^\*model_space$/i)[0], paper: named(/^\*paper_space$/i)[0], others: new Set(named(/^\*paper_space./i)) };
}

// Marks the entities of the paper spaces, and numbers each layout's view ports in the drawing's order: the
// first, the layout's own, is 1.
function inPaperSpace(db, layouts) {
  for (const b of db.tables?.BLOCK_RECORD?.entries ?? []) {
    if (b.handle !== layouts.paper && !layouts.others.has(b.handle)) continue;
    const viewports = list(b.entities).filter((e) => e.type === 'VIEWPORT');
    viewports.sort((a, c) => parseInt(a.handle, 16) - parseInt(c.handle, 16)).forEach((v, i) => { v.viewportId = i + 1; });
    for (const e of list(b.entities)) e.isInPaperSpace = true;
  }
  for (const e of db.entities ?? [])
    if (e.ownerBlockRecordSoftId === layouts.paper || layouts.others.has(e.ownerBlockRecordSoftId)) e.isInPaperSpace = true;
}

function blocks(o, db, ctx) {
  o.pair(0, 'SECTION'); o.pair(2, 'BLOCKS');
  for (const b of db.tables?.BLOCK_RECORD?.entries ?? []) {
    const paper = b.handle === ctx.layouts.paper || ctx.layouts.others.has(b.handle);
    const begin = () => { o.pair(330, b.handle); o.pair(100, 'AcDbEntity'); if (paper) o.pair(67, 1); o.pair(8, '0'); };
    o.pair(0, 'BLOCK'); o.pair(5, ctx.newHandle()); begin(); o.pair(100, 'AcDbBlockBegin'); o.text(2, b.name);
    o.pair(70, b.flags & 3); o.point(10, b.basePoint); o.text(3, b.name);
    if (b.handle !== ctx.layouts.model && b.handle !== ctx.layouts.paper)  // those are the ENTITIES section
      for (const e of b.entities ?? []) entity(o, e, ctx);
    o.pair(0, 'ENDBLK'); o.pair(5, ctx.newHandle()); begin(); o.pair(100, 'AcDbBlockEnd');
  }
  o.pair(0, 'ENDSEC');
}

function dictionary(o, handle, owner, entries) {
  o.pair(0, 'DICTIONARY'); o.pair(5, handle); o.pair(330, owner); o.pair(100, 'AcDbDictionary'); o.pair(281, 1);
  for (const [name, target] of entries) { o.text(3, name); o.pair(350, target); }
}

function imageDef(o, d, owner) {
  o.pair(0, 'IMAGEDEF'); o.pair(5, d.handle); o.pair(330, owner); o.pair(100, 'AcDbRasterImageDef'); o.pair(90, 0);
  o.text(1, d.fileName); o.point(10, d.size, false); o.point(11, d.sizeOfOnePixel, false); o.pair(280, d.isLoaded ? 1 : 0);
  o.pair(281, d.resolutionUnits ?? 0);
}

const mlineStyleName = (e, ctx) => e.mlineStyle || ctx.names.get(e.styleHandle) || 'Standard';

// A multi-line style under the handle its MLINEs name: LibreDWG's database form gives none of the style's own
// values, so it has the standard two elements, half the scale either side.
function mlineStyle(o, m, owner) {
  o.pair(0, 'MLINESTYLE'); o.pair(5, m.handle); o.pair(330, owner); o.pair(100, 'AcDbMlineStyle'); o.text(2, m.name);
  o.pair(70, 0); o.pair(3, ''); o.pair(62, 256); o.num(51, 90); o.num(52, 90); o.pair(71, 2);
  for (const offset of [0.5, -0.5]) { o.num(49, offset); o.pair(62, 256); o.pair(6, 'BYLAYER'); }
}

// A layout, with plot settings of no device.
function layout(o, l, owner, ctx) {
  o.pair(0, 'LAYOUT'); o.pair(5, l.handle); o.pair(330, owner); o.pair(100, 'AcDbPlotSettings'); o.pair(1, '');
  o.pair(2, 'none_device'); o.pair(4, ''); o.pair(6, '');
  for (const code of [40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141]) o.num(code, 0);
  o.num(142, 1); o.num(143, 1); o.pair(70, l.tabOrder ? 0 : 1024); o.pair(72, 1); o.pair(73, 0); o.pair(74, 5); o.pair(7, '');
  o.pair(75, 16); o.num(147, 1); o.point(148, {}, false);
  o.pair(100, 'AcDbLayout'); o.text(1, l.name); o.pair(70, l.controlFlag ?? 1); o.pair(71, l.tabOrder ?? 0);
  o.point(10, l.minLimit, false); o.point(11, l.maxLimit, false); o.point(12, l.insertionPoint); o.point(14, l.minExtent);
  o.point(15, l.maxExtent); o.num(146, l.elevation); o.point(13, l.ucsOrigin); o.point(16, l.ucsXAxis ?? { x: 1, y: 0, z: 0 });
  o.point(17, l.ucsYAxis ?? { x: 0, y: 1, z: 0 }); o.pair(76, l.orthographicType ?? 0); o.pair(330, l.paperSpaceTableId);
  if (ctx.viewports.has(l.viewportId)) o.pair(331, l.viewportId);
}

function mleaderStyle(o, m, owner, ctx) {
  const handle = (code, id) => { if (ctx.handles.has(id)) o.pair(code, id); };
  const flag = (code, value) => o.pair(code, value ? 1 : 0);
  const scale = m.blockContentScale ?? { x: 1, y: 1, z: 1 };
  o.pair(0, 'MLEADERSTYLE'); o.pair(5, m.handle); o.pair(330, owner); o.pair(100, 'AcDbMLeaderStyle');
  o.pair(179, m.unknown1 ?? 2); o.pair(170, m.contentType ?? 2); o.pair(171, m.drawMLeaderOrderType ?? 1);
  o.pair(172, m.drawLeaderOrderType ?? 0); o.pair(90, m.maxLeaderSegmentPoints ?? 2); o.num(40, m.firstSegmentAngleConstraint);
  o.num(41, m.secondSegmentAngleConstraint); o.pair(173, m.leaderLineType ?? 1); o.pair(91, m.leaderLineColor ?? BY_BLOCK);
  handle(340, m.leaderLineTypeId); o.pair(92, m.leaderLineWeight ?? -2); flag(290, m.landingEnabled); o.num(42, m.landingGap);
  flag(291, m.doglegEnabled); o.num(43, m.doglegLength); o.text(3, m.description ?? ''); handle(341, m.arrowheadId);
  o.num(44, m.arrowheadSize); o.text(300, m.defaultMTextContents ?? ''); handle(342, m.textStyleId);
  o.pair(174, m.textLeftAttachmentType ?? 1); o.pair(175, m.textAngleType ?? 1); o.pair(176, m.textAlignmentType ?? 0);
  o.pair(178, m.textRightAttachmentType ?? 1); o.pair(93, m.textColor ?? BY_BLOCK); o.num(45, m.textHeight);
  flag(292, m.textFrameEnabled); flag(297, m.textAlignAlwaysLeft); o.num(46, m.alignSpace); flag(293, m.blockContentScaleEnabled);
  handle(343, m.blockContentId); o.pair(94, m.blockContentColor ?? BY_BLOCK); o.num(47, scale.x ?? 1); o.num(49, scale.y ?? 1);
  o.num(140, scale.z ?? 1); flag(294, m.blockContentRotationEnabled); o.num(141, m.blockContentRotation);
  o.pair(177, m.blockContentConnectionType ?? 0); o.num(142, m.scale ?? 1); flag(295, m.overwritePropertyValue);
  flag(296, m.annotative); o.num(143, m.breakGapSize); o.pair(271, m.textAttachmentDirection ?? 0);
  o.pair(272, attachment(m.bottomTextAttachmentDirection)); o.pair(273, attachment(m.topTextAttachmentDirection));
}

// The names the drawing's dictionaries give objects, by the objects' handles. Before R2007 the database form
// reads them as UTF-16 where the drawing holds code-page bytes, as a multileader's text.
function objectNames(db, ctx) {
  const names = new Map();
  for (const d of list(db.objects?.DICTIONARY))
    for (const [name, handle] of Object.entries(d.entries ?? {}))
      if (!names.has(handle)) names.set(handle, ctx.unicode ? name : codePageText(name, ctx.codePage));
  return names;
}

// The objects entities point to, each kind in its dictionary of the root dictionary (readers take the section's
// first object for the root): the layouts, the raster files images name, the multi-line and multileader styles.
function objects(o, db, ctx) {
  const names = ctx.names;
  const mlineStyles = new Map(allEntities(db).filter((e) => e.type === 'MLINE' && isHandle(e.styleHandle))
    .map((e) => [e.styleHandle, { handle: e.styleHandle, name: mlineStyleName(e, ctx) }]));
  const records = new Set((db.tables?.BLOCK_RECORD?.entries ?? []).map((b) => b.handle));
  const groups = [
    ['ACAD_LAYOUT', list(db.objects?.LAYOUT).filter((l) => l.handle && records.has(l.paperSpaceTableId))
      .map((l) => ({ ...l, name: l.layoutName || names.get(l.handle) || `Layout${l.tabOrder}` })), layout],
    ['ACAD_IMAGE_DICT', list(db.objects?.IMAGEDEF).filter((d) => d.handle).map((d, i) => ({ ...d, name: `IMAGE${i + 1}` })), imageDef],
    ['ACAD_MLINESTYLE', [...mlineStyles.values()], mlineStyle],
    ['ACAD_MLEADERSTYLE', list(db.objects?.MLEADERSTYLE).filter((m) => m.handle)
      .map((m, i) => ({ ...m, name: names.get(m.handle) ?? `MLeaderStyle${i + 1}` })), mleaderStyle],
  ].filter(([, items]) => items.length);
  o.pair(0, 'SECTION'); o.pair(2, 'OBJECTS');
  if (groups.length) {
    const root = ctx.newHandle(), handles = groups.map(() => ctx.newHandle());
    dictionary(o, root, 0, groups.map(([name], i) => [name, handles[i]]));
    groups.forEach(([, items, write], i) => {
      dictionary(o, handles[i], root, items.map((item) => [item.name, item.handle]));
      for (const item of items) write(o, item, handles[i], ctx);
    });
  }
  o.pair(0, 'ENDSEC');
}

// Every entity of the drawing: the layouts' and the blocks'.
function allEntities(db) {
  return [...(db.entities ?? []), ...(db.tables?.BLOCK_RECORD?.entries ?? []).flatMap((b) => b.entities ?? [])];
}

function attribHandles(db) {
  const handles = new Set();
  for (const e of allEntities(db))
    for (const a of e.type === 'INSERT' ? e.attribs ?? [] : []) handles.add(a.handle);
  return handles;
}

export function writeDxf(db, version) {
  const o = new Out();
  let seed = 0;  // new handles go above every handle of the drawing
  const records = [...allEntities(db), ...Object.values(db.tables ?? {}).flatMap((t) => t?.entries ?? []),
    ...Object.values(db.objects ?? {}).flatMap((l) => (Array.isArray(l) ? l : []))];
  for (const r of records) seed = Math.max(seed, parseInt(r?.handle, 16) || 0);
  const handles = new Set([...Object.values(db.tables ?? {}).flatMap((t) => t?.entries ?? []),
    ...list(db.objects?.MLEADERSTYLE)].map((r) => r.handle).filter(Boolean));
  const ctx = { skipped: new Map(), attribs: attribHandles(db), handles, newHandle: () => (++seed + 0x100000).toString(16).toUpperCase(),
    unicode: (version?.hdr ?? '') >= 'AC1021', codePage: db.header?.DWGCODEPAGE, layouts: layoutBlocks(db) };
  ctx.names = objectNames(db, ctx);
  ctx.viewports = new Set(allEntities(db).filter((e) => e.type === 'VIEWPORT').map((e) => e.handle));
  inPaperSpace(db, ctx.layouts);
  header(o, db, version);
  tables(o, db, ctx);
  blocks(o, db, ctx);
  o.pair(0, 'SECTION'); o.pair(2, 'ENTITIES');
  for (const e of db.entities ?? []) if (!ctx.layouts.others.has(e.ownerBlockRecordSoftId)) entity(o, e, ctx);
  o.pair(0, 'ENDSEC');
  objects(o, db, ctx);
  o.pair(0, 'EOF');
  return { text: o.toString(), skipped: ctx.skipped };
}
